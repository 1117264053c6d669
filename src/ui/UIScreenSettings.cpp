/*
 * Edits the shared PlayerSettings::Current() values in place. The switches go through Toggle and
 * the music buttons through StepMusic; both finish in Changed, which applies the audio, redraws
 * the labels and raises OnSettingsChanged last, so listeners see the new values.
 */
#include "ui/UIScreenSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioManager.h"
#include "common/PlayerSettings.h"

namespace game {

namespace {

template <class Op>
void Wire(const engine::Ref<engine::Button>& button, UIScreenSettings* screen, Op op) {
  if (engine::Button* b = button.get()) b->onClick.AddListener(screen, op);
}

void Show(const engine::Ref<engine::Text>& label, const char* name, bool on) {
  if (engine::Text* t = label.get()) t->SetText(std::string(name) + (on ? ": ON" : ": OFF"));
}

}  // namespace

void UIScreenSettings::Awake() {
  Wire(buttonSound, this, &UIScreenSettings::ToggleSound);
  Wire(buttonVibration, this, &UIScreenSettings::ToggleVibration);
  Wire(buttonReduceMotion, this, &UIScreenSettings::ToggleReduceMotion);
  Wire(buttonFrameRate, this, &UIScreenSettings::ToggleFrameRate);
  Wire(buttonMusicDown, this, &UIScreenSettings::MusicDown);
  Wire(buttonMusicUp, this, &UIScreenSettings::MusicUp);
  Wire(buttonClose, this, &UIScreenSettings::Close);
}

// The pointer to member selects which switch to flip, so one body serves all four bool settings.
void UIScreenSettings::Toggle(bool PlayerSettingsValues::*setting) {
  bool& value = PlayerSettings::Current().*setting;
  value = !value;
  Changed();
}

void UIScreenSettings::StepMusic(int steps) {
  float& volume = PlayerSettings::Current().musicVolume;
  // Counted in whole steps: adding 0.1 ten times would not land on 1 exactly.
  const float step = std::round(volume / kMusicStep) + static_cast<float>(steps);
  // From 0.6, one step down gives 6 - 1 = 5 and stores 0.5; from 1, a step up gives 11 and is
  // clamped back to 1. A value off the steps snaps first: 0.64 stepped up becomes 0.7.
  volume = std::clamp(step * kMusicStep, 0.0f, 1.0f);
  Changed();
}

void UIScreenSettings::Changed() {
  // Without an audio manager only this step is skipped; the labels and the event still follow.
  if (AudioManager* audio = AudioManager::instance()) audio->ApplySettings();
  Refresh();
  OnSettingsChanged.Invoke();
}

void UIScreenSettings::Refresh() {
  const PlayerSettingsValues& s = PlayerSettings::Current();
  Show(textSound, "SOUND", s.soundOn);
  Show(textVibration, "VIBRATION", s.vibrationOn);
  Show(textReduceMotion, "REDUCE MOTION", s.reduceMotion);
  Show(textFrameRate, "SHOW FPS", s.showFrameRate);
  // Rounded rather than truncated, since a product just under a whole number would otherwise show
  // one percent too few.
  if (engine::Text* t = textMusicVolume.get())
    t->SetText("MUSIC: " + std::to_string(static_cast<int>(std::lround(s.musicVolume * 100))) + "%");
  if (engine::Image* bar = musicVolumeBar.get()) bar->SetFillAmount(s.musicVolume);
}

}  // namespace game
