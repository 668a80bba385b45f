// Program entry: the class library initialises, the application gets its title, the launcher
// window is created from its stored layout, and the message loop runs until it closes.
#include <windows.h>

#include "Forms.h"
#include "Unit1.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    TApplication application;
    Application->Initialize();
    Application->SetTitle(kLauncherTitle);
    Application->CreateForm(StartForm);
    Application->Run();
  } catch (const std::exception& error) {
    // Only a stored layout that cannot be read gets here.
    ShowLastChanceReport(error);
    return 1;
  }
  return 0;
}
