// Global paint tunables and the shared grey and dead-enemy materials of a scene, mirrored
// into static values any code can read without a reference. The statics keep their last
// copied values after the scene (and its ProjectSettings) is gone.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

/// The values mirrored into the statics.
struct ProjectSettingsValues {
  float paintStartRadius = 0.2f;
  float paintFinalRadius = 0.5f;
  float paintLifetime = 0.15f;
  bool activatePaintableFromStart = false;
  std::string materialColorless, materialColorlessWhite, materialColorlessGray, materialColorlessDarkGray,
      materialColorlessDarkestGray, materialBlack, materialEnemyDead;
};

class ProjectSettings : public engine::Component {
 public:
  float paintStartRadius = 0.2f;
  float paintFinalRadius = 0.5f;
  float paintLifetime = 0.15f;  // seconds
  bool activatePaintableFromStart = false;
  // Materials by asset name ("" = none) until the renderer's material assets exist.
  std::string materialColorless;
  std::string materialColorlessWhite;
  std::string materialColorlessGray;
  std::string materialColorlessDarkGray;
  std::string materialColorlessDarkestGray;
  std::string materialBlack;
  std::string materialEnemyDead;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("paintStartRadius", &ProjectSettings::paintStartRadius)
        .Field("paintFinalRadius", &ProjectSettings::paintFinalRadius)
        .Field("paintLifetime", &ProjectSettings::paintLifetime)
        .Field("activatePaintableFromStart", &ProjectSettings::activatePaintableFromStart)
        .Field("materialColorless", &ProjectSettings::materialColorless)
        .Field("materialColorlessWhite", &ProjectSettings::materialColorlessWhite)
        .Field("materialColorlessGray", &ProjectSettings::materialColorlessGray)
        .Field("materialColorlessDarkGray", &ProjectSettings::materialColorlessDarkGray)
        .Field("materialColorlessDarkestGray", &ProjectSettings::materialColorlessDarkestGray)
        .Field("materialBlack", &ProjectSettings::materialBlack)
        .Field("materialEnemyDead", &ProjectSettings::materialEnemyDead);
  }

  /// The registered instance, or nullptr.
  static ProjectSettings* Instanse() { return instance_.get(); }

  static float PaintStartRadius() { return statics_.paintStartRadius; }
  static float PaintFinalRadius() { return statics_.paintFinalRadius; }
  static float PaintLifetime() { return statics_.paintLifetime; }
  static bool ActivatePaintableFromStart() { return statics_.activatePaintableFromStart; }
  static const std::string& MaterialColorless() { return statics_.materialColorless; }
  static const std::string& MaterialColorlessWhite() { return statics_.materialColorlessWhite; }
  static const std::string& MaterialColorlessGray() { return statics_.materialColorlessGray; }
  static const std::string& MaterialColorlessDarkGray() { return statics_.materialColorlessDarkGray; }
  static const std::string& MaterialColorlessDarkestGray() { return statics_.materialColorlessDarkestGray; }
  static const std::string& MaterialBlack() { return statics_.materialBlack; }
  static const std::string& MaterialEnemyDead() { return statics_.materialEnemyDead; }
  /// Back to the construction defaults (tests, a fresh run).
  static void ResetStatics() { statics_ = ProjectSettingsValues{}; }

  void Awake() override;
  void Update() override;

 private:
  using Values = ProjectSettingsValues;
  void CopyToStatics() const;

  float timer = 0;  // unscaled seconds since the last copy
  static inline engine::Ref<ProjectSettings> instance_;
  static inline ProjectSettingsValues statics_;
};

}  // namespace game
