#include "weapons/WeaponSocket.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/PrefabManager.h"
#include "player/Player.h"

namespace game {

namespace {
engine::Routine ArmAfterDelay(WeaponSocket& socket) {
  co_await engine::WaitForSeconds(WeaponSocket::kActivationDelay);
  socket.isActive = true;
}

engine::GameObject* TemplateOf(WeaponType type) {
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
}  // namespace

void WeaponSocket::Awake() {
  for (engine::Transform* child : transform().children())
    if (Weapon* w = child->gameObject().GetComponent<Weapon>()) {
      weapon = w;
      break;
    }
}

void WeaponSocket::SetPlayer(Player* p) {
  player = p;
  if (Weapon* w = weapon.get()) w->SetPlayer(p);
}

void WeaponSocket::ActivateWeapon() { StartRoutine(ArmAfterDelay(*this)); }

void WeaponSocket::SetWeapon(WeaponType type) {
  engine::GameObject* proto = TemplateOf(type);
  if (!proto) {
    engine::Log::Error("No weapon template for ", EnumValueNames(type)[static_cast<int>(type)].name,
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
  } else {
    engine::Log::Error("Weapon template \"", proto->name, "\" has no Weapon component");
  }
}

}  // namespace game
