// The launcher window: a borderless picture with five picture buttons, read from its stored
// layout. Its handlers play the click, run the buttons' actions and close the launcher.
#pragma once

#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "MPlayer.h"
#include "Thighbut.h"

// The program's title: its task-bar entry and the caption of its error box.
inline constexpr char kLauncherTitle[] = "Computer Zelko & Kolm 97";

class TStartForm : public TForm {
public:
  CLASS_INFO(TStartForm);
  explicit TStartForm(TComponent* owner);

  // Components, created by the stored layout and bound here by name (owned by the form as
  // components).
  PUBLISHED_COMPONENT(TImage, BackgroundImage);
  PUBLISHED_COMPONENT(THighlightButton, InstallButton);
  PUBLISHED_COMPONENT(THighlightButton, PlayMusicButton);
  PUBLISHED_COMPONENT(THighlightButton, ExitButton);
  PUBLISHED_COMPONENT(THighlightButton, RunButton);
  PUBLISHED_COMPONENT(TMediaPlayer, SoundPlayer);
  PUBLISHED_COMPONENT(TMediaPlayer, CDPlayer);
  PUBLISHED_COMPONENT(THighlightButton, MTROP);

  // Handlers, bound by name from the stored layout.
  PUBLISHED_HANDLER(FormPaint);
  PUBLISHED_HANDLER(ExitButtonClick);
  PUBLISHED_HANDLER(ExitButtonMousePress);
  PUBLISHED_HANDLER(InstallButtonClick);
  PUBLISHED_HANDLER(RunButtonClick);
  PUBLISHED_HANDLER(FormCreate);
  PUBLISHED_CLOSE_HANDLER(FormClose);
  PUBLISHED_HANDLER(PlayMusicButtonClick);
  PUBLISHED_HANDLER(MTROPClick);

  void WndProc(TMessage& message) override;

private:
  // True once SoundPlayer has opened at creation; then every press clicks. Never goes back.
  bool FSoundReady = false;
  // Plays the click when the sound device is ready; returns at once.
  void PlayClickSound();
  // Stops CD audio, waiting for the stop; drops the failure of a device that is not open.
  void StopCDAudio();
  // The first of the drive letters C to G that, followed by `suffix` (":\folder\file"),
  // names an existing file: that path, or empty when no drive holds it.
  std::string FindOnDrives(const std::string& suffix);
};

extern TStartForm* StartForm;
