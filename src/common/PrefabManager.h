// The long-lived registry of templates the game creates the player, weapons and effects
// from. The first one created wins and survives scene loads; later ones remove themselves.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneSingleton.h"

namespace game {

// Holds references only and creates nothing itself: callers fetch it through Instanse() and pick a
// template. A new template needs both a member here and an entry in DeclareFields.
class PrefabManager : public engine::Component {
 public:
  // Like the others below, this reference can be empty, so test it before creating anything from
  // it.
  engine::Ref<engine::GameObject> prefabPlayer;
  engine::Ref<engine::GameObject> prefabWeaponPistol;
  engine::Ref<engine::GameObject> prefabWeaponShotgun;
  engine::Ref<engine::GameObject> prefabWeaponMinigun;
  engine::Ref<engine::GameObject> prefabWeaponBazooka;
  engine::Ref<engine::GameObject> prefabPaintExplosionTrap;
  engine::Ref<engine::GameObject> prefabPaintExplosionSphere;
  engine::Ref<engine::GameObject> prefabPaintExplosionDecal;
  engine::Ref<engine::GameObject> prefabPaintExplosionDecalPaintCustom;
  engine::Ref<engine::GameObject> prefabParticlePaintExplosion;
  engine::Ref<engine::GameObject> prefabParticleNukeExplosion;

  // Works with any F whose Field(name, member) returns something that Field can be called on
  // again, since the entries form one chain.
  template <class F>
  static void DeclareFields(F& f) {
    // The compiler does not compare a string with the member beside it, so keep each pair in step
    // when renaming or adding one.
    f.Field("prefabPlayer", &PrefabManager::prefabPlayer)
        .Field("prefabWeaponPistol", &PrefabManager::prefabWeaponPistol)
        .Field("prefabWeaponShotgun", &PrefabManager::prefabWeaponShotgun)
        .Field("prefabWeaponMinigun", &PrefabManager::prefabWeaponMinigun)
        .Field("prefabWeaponBazooka", &PrefabManager::prefabWeaponBazooka)
        .Field("prefabPaintExplosionTrap", &PrefabManager::prefabPaintExplosionTrap)
        .Field("prefabPaintExplosionSphere", &PrefabManager::prefabPaintExplosionSphere)
        .Field("prefabPaintExplosionDecal", &PrefabManager::prefabPaintExplosionDecal)
        .Field("prefabPaintExplosionDecalPaintCustom", &PrefabManager::prefabPaintExplosionDecalPaintCustom)
        .Field("prefabParticlePaintExplosion", &PrefabManager::prefabParticlePaintExplosion)
        .Field("prefabParticleNukeExplosion", &PrefabManager::prefabParticleNukeExplosion);
  }

  // Null while no instance is registered, for example before the first Awake.
  static PrefabManager* Instanse() { return engine::SceneSingleton<PrefabManager>::Get(); }

  void Awake() override;

 private:
};

}  // namespace game
