/*
 * Constructs the launcher window first, then loads it, for tests.
 */
#include "LauncherFixture.h"

std::unique_ptr<TStartForm> LoadLauncherWindow() {
  std::unique_ptr<TStartForm> form(new TStartForm(Application));
  // If this throws, the pointer already destroys the window.
  form->Load();
  return form;
}
