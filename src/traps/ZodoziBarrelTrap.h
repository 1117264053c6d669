// An explosive barrel: the first player bullet that strikes its body lights it (sparks on;
// later hits do not restart the fuse), and `timer` seconds later it blows up: the nuclear
// explosion effect, the "explosion" sound, its triggers switched, a killing whole-body hit
// on each enemy whose walk collider is within radius (pushed away with force), a camera
// shake and a screen splash. Then the barrel is removed.
//
// Bullets must strike it physically: on a layer bullets neither ray-test nor ignore
// (Default), since a bullet that finds its impact by ray is removed before its contact.
#pragma once

#include <vector>

#include "common/WaypointTrigger.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class ZodoziBarrelTrap : public engine::Component {
 public:
  engine::Ref<engine::GameObject> sparks;  // switched on when lit, optional
  std::vector<engine::Ref<WaypointTrigger>> activateTriggers, deactivateTriggers;
  float force = 300;      // push strength passed with each enemy's hit
  float radius = 5;       // m
  float timer = 2;        // seconds of fuse left, counted down in place
  bool activated = false;  // the fuse burns

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("sparks", &ZodoziBarrelTrap::sparks)
        .Field("activateTriggers", &ZodoziBarrelTrap::activateTriggers)
        .Field("deactivateTriggers", &ZodoziBarrelTrap::deactivateTriggers)
        .Field("force", &ZodoziBarrelTrap::force)
        .Field("radius", &ZodoziBarrelTrap::radius)
        .Field("timer", &ZodoziBarrelTrap::timer)
        .Field("activated", &ZodoziBarrelTrap::activated);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;
  void Update() override;

 private:
  void Light();
  void Explode();
  void SwitchTriggers();
  void HitEnemiesInRadius();
};

}  // namespace game
