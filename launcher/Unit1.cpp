#include "Unit1.h"

#include <windows.h>

#include "Placement.h"

TStartForm* StartForm = nullptr;

TStartForm::TStartForm(TComponent* owner) : TForm(owner) {
  DeclareComponent("BackgroundImage", BackgroundImage);
  DeclareComponent("InstallButton", InstallButton);
  DeclareComponent("PlayMusicButton", PlayMusicButton);
  DeclareComponent("ExitButton", ExitButton);
  DeclareComponent("RunButton", RunButton);
  DeclareComponent("SoundPlayer", SoundPlayer);
  DeclareComponent("CDPlayer", CDPlayer);
  DeclareComponent("MTROP", MTROP);
  DeclareHandler("FormPaint", [this](TObject* s) { FormPaint(s); });
  DeclareHandler("ExitButtonClick", [this](TObject* s) { ExitButtonClick(s); });
  DeclareHandler("ExitButtonMousePress", [this](TObject* s) { ExitButtonMousePress(s); });
  DeclareHandler("InstallButtonClick", [this](TObject* s) { InstallButtonClick(s); });
  DeclareHandler("RunButtonClick", [this](TObject* s) { RunButtonClick(s); });
  DeclareHandler("FormCreate", [this](TObject* s) { FormCreate(s); });
  DeclareCloseHandler("FormClose", [this](TObject* s, TCloseAction& a) { FormClose(s, a); });
  DeclareHandler("PlayMusicButtonClick", [this](TObject* s) { PlayMusicButtonClick(s); });
  DeclareHandler("MTROPClick", [this](TObject* s) { MTROPClick(s); });
}

const TClassInfo& TStartForm::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i;
    i.Name = "TStartForm";
    i.Parent = &TForm::StaticClassInfo();
    return i;
  }();
  return info;
}

void TStartForm::FormCreate(TObject*) {
  // Centre the window 13 pixels above the middle of the screen, before it is first shown.
  const int width = Width(), height = Height();
  const TWindowOrigin origin =
      CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), width, height);
  SetWindowPos(Handle(), nullptr, origin.Left, origin.Top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The background picture covers the whole client area, so the window never erases: answering
// "erased" without drawing keeps a repaint free of any flash of background colour.
void TStartForm::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

void TStartForm::FormPaint(TObject*) { Canvas()->Draw(0, 0, *BackgroundImage->Picture()); }

void TStartForm::FormClose(TObject*, TCloseAction&) { StopCDAudio(); }

void TStartForm::ExitButtonClick(TObject*) {
  Sleep(500);
  Close();
}

void TStartForm::ExitButtonMousePress(TObject*) { PlayClickSound(); }

void TStartForm::PlayClickSound() {}

void TStartForm::StopCDAudio() {}

void TStartForm::PlayMusicButtonClick(TObject*) {}

void TStartForm::InstallButtonClick(TObject*) { StopCDAudio(); }

void TStartForm::RunButtonClick(TObject*) { StopCDAudio(); }

void TStartForm::MTROPClick(TObject*) { StopCDAudio(); }
