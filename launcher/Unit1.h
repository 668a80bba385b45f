// The launcher window: a borderless picture with five picture buttons, read from its stored
// layout. Its handlers play the click, run the buttons' actions and close the launcher.
#pragma once

#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "MPlayer.h"
#include "Thighbut.h"

class TStartForm : public TForm {
public:
  explicit TStartForm(TComponent* owner);

  // Components, filled from the stored layout (owned by the form as components).
  TImage* BackgroundImage = nullptr;
  THighlightButton* InstallButton = nullptr;
  THighlightButton* PlayMusicButton = nullptr;
  THighlightButton* ExitButton = nullptr;
  THighlightButton* RunButton = nullptr;
  TMediaPlayer* SoundPlayer = nullptr;
  TMediaPlayer* CDPlayer = nullptr;
  THighlightButton* MTROP = nullptr;

  // Handlers, bound by name from the stored layout.
  void FormPaint(TObject* Sender);
  void ExitButtonClick(TObject* Sender);
  void ExitButtonMousePress(TObject* Sender);
  void InstallButtonClick(TObject* Sender);
  void RunButtonClick(TObject* Sender);
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void PlayMusicButtonClick(TObject* Sender);
  void MTROPClick(TObject* Sender);

  void WndProc(TMessage& message) override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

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
