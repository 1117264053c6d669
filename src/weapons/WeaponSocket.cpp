#include "weapons/WeaponSocket.h"

#include "common/PlayerBase.h"
#include "common/PrefabManager.h"
#include "common/TagManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"

namespace game {

namespace {
engine::Routine ArmAfterDelay(WeaponSocket& socket) {
  co_await engine::WaitForSeconds(WeaponSocket::kActivationDelay);
  socket.isActive = true;
}
}  // namespace

engine::GameObject* WeaponSocket::WeaponTemplate(WeaponType type) {
  PrefabManager* prefabs = PrefabManager::Instanse();
  if (!prefabs) return nullptr;
  switch (type) {
    case WeaponType::Pistol: return prefabs->prefabWeaponPistol.get();
    case WeaponType::Shotgun: return prefabs->prefabWeaponShotgun.get();
    case WeaponType::Minigun: return prefabs->prefabWeaponMinigun.get();
    case WeaponType::Bazooka: return prefabs->prefabWeaponBazooka.get();
  }
  return nullptr;
}

void WeaponSocket::Awake() {
  cam = engine::Camera::main();
  for (engine::Transform* child : transform().children())
    if (Weapon* w = child->gameObject().GetComponent<Weapon>()) {
      weapon = w;
      break;
    }
  // The player's own Awake runs first and hands its player to a socket that held nothing yet.
  if (Weapon* w = weapon.get(); w && player) w->SetPlayer(player.get());
}

uint32_t WeaponSocket::AimLayers() {
  return TagManager::Mask(TagManager::LayerGround) | TagManager::Mask(TagManager::LayerEnemyBodyCollider) |
         TagManager::Mask(TagManager::LayerPaintableSurface);
}

void WeaponSocket::Update() {
  // A press that began on a button belongs to the UI, through to its release. It is noted
  // armed or not: the start button's press can outlast the arming delay and lift after it.
  if (engine::Pointer::down()) {
    engine::UISystem* ui = gameObject().world().GetSystem<engine::UISystem>();
    pressOnUI_ = ui && ui->PointerDownWasOnUI();
  }
  if (isActive) UpdateShooting();
}

void WeaponSocket::UpdateShooting() {
  Weapon* w = weapon.get();
  if (!w) return;
  bool fire = false;
  switch (w->shootingMode) {
    case WeaponShootingMode::OnKeyDown: fire = engine::Pointer::down(); break;
    case WeaponShootingMode::OnKeyPress: fire = engine::Pointer::held() || engine::Pointer::down(); break;
    case WeaponShootingMode::OnKeyUp: fire = engine::Pointer::up() && !engine::Pointer::canceled(); break;
  }
  if (fire && !pressOnUI_) TryShoot();
}

engine::Vector3 WeaponSocket::AimPoint(engine::Vector2 pos) const {
  engine::Camera* c = cam.get();
  if (!c) c = engine::Camera::main();
  if (!c) return transform().position() + transform().forward() * kFallbackDepth;
  engine::Ray ray = c->ScreenPointToRay(pos);
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(ray.origin, ray.direction, kAimDistance, AimLayers(), hit)) return hit.point;
  return c->ScreenToWorldPoint({pos.x, pos.y, kFallbackDepth});
}

void WeaponSocket::TryShoot() {
  if (Weapon* w = weapon.get()) w->Shoot(AimPoint(engine::Input::mousePosition()));
}

void WeaponSocket::SetPlayer(PlayerBase* p) {
  player = p;
  if (Weapon* w = weapon.get()) w->SetPlayer(p);
}

void WeaponSocket::ActivateWeapon() { StartRoutine(ArmAfterDelay(*this)); }

void WeaponSocket::SetWeapon(WeaponType type) {
  engine::GameObject* proto = WeaponTemplate(type);
  if (!proto) {
    engine::Log::Error(engine::LogCategory::Game, "No weapon template for ", EnumValueNames(type)[static_cast<int>(type)].name,
                       " in the PrefabManager: the weapon stays as it is");
    return;
  }
  if (Weapon* old = weapon.get()) engine::Destroy(&old->gameObject());
  engine::GameObject* obj = engine::Instantiate(*proto);
  obj->transform().SetParent(&transform(), true);
  obj->transform().SetLocalPosition(engine::Vector3::zero());
  obj->transform().SetLocalRotation(engine::Quaternion::identity());
  weapon = obj->GetComponent<Weapon>();
  if (Weapon* w = weapon.get()) {
    w->player = player;
    w->Reload();
    engine::Log::Info(engine::LogCategory::Game, "Weapon socket \"", gameObject().name, "\" now holds a ",
                      EnumValueNames(type)[static_cast<int>(type)].name);
  } else {
    engine::Log::Error(engine::LogCategory::Game, "Weapon template \"", proto->name, "\" has no Weapon component");
  }
}

}  // namespace game
