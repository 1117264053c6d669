// The settings screen, opened over the start screen or the pause menu: four switches
// (sound, vibration, reduce motion, show frame rate), the music volume in steps of
// kMusicStep with a bar, and a close button. Each press changes PlayerSettings::Current()
// at once, applies the sound settings through the audio manager, updates the labels and
// raises OnSettingsChanged (the game manager saves the settings there).
//
// Labels read "SOUND: ON" / "SOUND: OFF", "VIBRATION: ...", "REDUCE MOTION: ...",
// "SHOW FPS: ..." and "MUSIC: 60%".
#pragma once

#include "common/GameEvents.h"
#include "common/PlayerSettings.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIScreen.h"

namespace game {

class UIScreenSettings : public UIScreen {
 public:
  /// One press of the music buttons. Unit: fraction of full volume.
  static constexpr float kMusicStep = 0.1f;

  engine::Ref<engine::Button> buttonSound;
  engine::Ref<engine::Button> buttonVibration;
  engine::Ref<engine::Button> buttonReduceMotion;
  engine::Ref<engine::Button> buttonFrameRate;
  engine::Ref<engine::Button> buttonMusicDown;
  engine::Ref<engine::Button> buttonMusicUp;
  engine::Ref<engine::Button> buttonClose;
  engine::Ref<engine::Text> textSound;
  engine::Ref<engine::Text> textVibration;
  engine::Ref<engine::Text> textReduceMotion;
  engine::Ref<engine::Text> textFrameRate;
  engine::Ref<engine::Text> textMusicVolume;
  engine::Ref<engine::Image> musicVolumeBar;  // filled to the volume
  GameEvent OnSettingsChanged;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("buttonSound", &UIScreenSettings::buttonSound)
        .Field("buttonVibration", &UIScreenSettings::buttonVibration)
        .Field("buttonReduceMotion", &UIScreenSettings::buttonReduceMotion)
        .Field("buttonFrameRate", &UIScreenSettings::buttonFrameRate)
        .Field("buttonMusicDown", &UIScreenSettings::buttonMusicDown)
        .Field("buttonMusicUp", &UIScreenSettings::buttonMusicUp)
        .Field("buttonClose", &UIScreenSettings::buttonClose)
        .Field("textSound", &UIScreenSettings::textSound)
        .Field("textVibration", &UIScreenSettings::textVibration)
        .Field("textReduceMotion", &UIScreenSettings::textReduceMotion)
        .Field("textFrameRate", &UIScreenSettings::textFrameRate)
        .Field("textMusicVolume", &UIScreenSettings::textMusicVolume)
        .Field("musicVolumeBar", &UIScreenSettings::musicVolumeBar);
  }

  void ToggleSound() { Toggle(&PlayerSettingsValues::soundOn); }
  void ToggleVibration() { Toggle(&PlayerSettingsValues::vibrationOn); }
  void ToggleReduceMotion() { Toggle(&PlayerSettingsValues::reduceMotion); }
  void ToggleFrameRate() { Toggle(&PlayerSettingsValues::showFrameRate); }
  /// One kMusicStep down / up, kept within 0-1 and on the steps.
  void MusicDown() { StepMusic(-1); }
  void MusicUp() { StepMusic(+1); }
  void Close() { Deactivate(); }
  /// Writes the current settings into the labels and the bar.
  void Refresh();

  void Awake() override;
  void OnEnable() override { Refresh(); }

 private:
  void Toggle(bool PlayerSettingsValues::*setting);
  void StepMusic(int steps);
  void Changed();
};

}  // namespace game
