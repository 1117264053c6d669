// Global paint tunables and the shared grey and dead-enemy materials of a scene, mirrored
// into static values any code can read without a reference. The statics keep their last
// copied values after the scene (and its ProjectSettings) is gone.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace engine {
class Material;
}

namespace game {

using MaterialAsset = std::shared_ptr<const engine::Material>;

/// The designer's values, declared once: the component's fields and the statics' copy.
struct ProjectSettingsValues {
  float paintStartRadius = 0.2f;
  float paintFinalRadius = 0.5f;
  float paintLifetime = 0.15f;  // seconds
  bool activatePaintableFromStart = false;
  MaterialAsset materialColorless;  // null = none
  MaterialAsset materialColorlessWhite;
  MaterialAsset materialColorlessGray;
  MaterialAsset materialColorlessDarkGray;
  MaterialAsset materialColorlessDarkestGray;
  MaterialAsset materialBlack;
  MaterialAsset materialEnemyDead;
};

class ProjectSettings : public engine::Component, public ProjectSettingsValues {
 public:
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
  static ProjectSettings* Instanse() { return engine::SceneSingleton<ProjectSettings>::Get(); }

  static float PaintStartRadius() { return statics_.paintStartRadius; }
  static float PaintFinalRadius() { return statics_.paintFinalRadius; }
  static float PaintLifetime() { return statics_.paintLifetime; }
  static bool ActivatePaintableFromStart() { return statics_.activatePaintableFromStart; }
  static const MaterialAsset& MaterialColorless() { return statics_.materialColorless; }
  static const MaterialAsset& MaterialColorlessWhite() { return statics_.materialColorlessWhite; }
  static const MaterialAsset& MaterialColorlessGray() { return statics_.materialColorlessGray; }
  static const MaterialAsset& MaterialColorlessDarkGray() { return statics_.materialColorlessDarkGray; }
  static const MaterialAsset& MaterialColorlessDarkestGray() { return statics_.materialColorlessDarkestGray; }
  static const MaterialAsset& MaterialBlack() { return statics_.materialBlack; }
  static const MaterialAsset& MaterialEnemyDead() { return statics_.materialEnemyDead; }
  /// Back to the construction defaults (tests, a fresh run).
  static void ResetStatics() { statics_ = ProjectSettingsValues{}; }

  void Awake() override;
  void Update() override;

 private:
  void CopyToStatics() const { statics_ = *this; }

  float timer = 0;  // unscaled seconds since the last copy
  static inline ProjectSettingsValues statics_;
};

}  // namespace game
