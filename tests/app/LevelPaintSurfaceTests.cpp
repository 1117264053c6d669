// Every campaign level's visible static surfaces take paint: a bullet that lands on a floor,
// wall or prop block must find a paint trigger there and a surface that paint reveals. New
// levels are held to it by loading every scene of the start scene's campaign list.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "common/EnemyBase.h"
#include "common/PlayerBase.h"
#include "common/TagManager.h"
#include "effects/EffectHelpers.h"
#include "enemies/EnemyBigBoss.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "paint/PaintTrigger.h"
#include "paint/PaintableSurface.h"
#include "traps/MinigunTower.h"
#include "traps/TrapPart.h"
#include "traps/TrapsActivator.h"
#include "traps/ZodoziBarrelTrap.h"
#include "weapons/Bullet.h"
#include "weapons/Coin.h"

namespace {

using namespace engine;

/// Enemies, traps, coins, effects, the player and bodies have looks of their own.
bool HasOwnLook(const GameObject& o) {
  // One match is enough, and it speaks for the whole subtree: FindUnpaintable goes no deeper, so
  // the parts below need no component of their own.
  if (o.GetComponent<game::EnemyBase>() || o.GetComponent<game::EnemyBigBoss>() || o.GetComponent<game::PlayerBase>() ||
      o.GetComponent<game::Coin>() || o.GetComponent<game::GameEffect>() || o.GetComponent<game::TrapsActivator>() ||
      o.GetComponent<game::TrapPart>() || o.GetComponent<game::ZodoziBarrelTrap>() ||
      o.GetComponent<game::MinigunTower>())
    return true;
  // The tags catch objects that carry none of the components above, like the bare tagged "Trap" in
  // the first test.
  if (o.CompareTag(game::TagManager::TagTrap) || o.CompareTag(game::TagManager::TagExplosively)) return true;
  // A body (a barrel, a broken prop's frozen pieces) is no static surface.
  return o.GetComponent<Rigidbody>() != nullptr;
}

// An object may have several colliders, and one that is not a trigger makes it solid. With
// triggers only, or no collider, it is not held to the paint rule.
bool HasSolidCollider(const GameObject& o) {
  std::vector<Collider*> colliders;
  o.GetComponents(colliders);
  for (const Collider* c : colliders)
    if (!c->isTrigger()) return true;
  return false;
}

/// What a surface lacks to take a bullet's paint ("" when nothing).
std::string MissingPaint(const GameObject& o) {
  // The checks add up instead of stopping at the first, so one report line lists everything to add
  // to the object.
  std::string missing;
  if (!o.GetComponent<game::PaintTrigger>()) missing += " no PaintTrigger;";
  if (!o.GetComponent<game::PaintableSurface>()) missing += " no PaintableSurface;";
  // ImpactLayers is a bit mask: layer 3 tests bit 1u << 3 = 8. The shift needs a layer from 0 to
  // 31.
  if (!(game::Bullet::ImpactLayers() & (1u << o.layer()))) missing += " on a layer bullets do not strike;";
  return missing;
}

// Walks depth first and reports a parent before its children. The caller passes an empty parent
// for a root, so its path starts with a single slash, as in "/BareWall".
void FindUnpaintable(const GameObject& o, const std::string& parent, std::vector<std::string>& out) {
  // Returning before the loop over the children is what leaves out a trap's or an enemy's pieces;
  // skipping only the object itself would report them as bare blocks.
  if (HasOwnLook(o)) return;
  const std::string path = parent + "/" + o.name;
  if (o.GetComponent<MeshRenderer>() && HasSolidCollider(o))
    if (std::string missing = MissingPaint(o); !missing.empty()) out.push_back(path + ":" + missing);
  // Children are visited even when this object is invisible, not solid or already paintable, so a
  // plain grouping object cannot hide a bare wall.
  for (const Transform* child : o.transform().children()) FindUnpaintable(child->gameObject(), path, out);
}

/// The visible static surfaces of world that cannot take paint, with what each lacks.
std::vector<std::string> UnpaintableSurfaces(const World& world) {
  std::vector<std::string> out;
  for (const GameObject* root : world.rootObjects()) FindUnpaintable(*root, "", out);
  return out;
}

// Scene names in campaign order, taken from the GameManager component of the start scene. A level
// added there is tested without a change here.
std::vector<std::string> CampaignLevels() {
  std::ifstream file(std::string(SPLASHRUSH_SOURCE_DIR) + "/data/scenes/Startup.json");
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions off, a missing or malformed file yields a value that is no object, so the list
  // comes back empty and the campaign test fails with its own message.
  const nlohmann::json startup = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false,
                                                       /*ignore_comments=*/true);
  std::vector<std::string> levels;
  if (!startup.is_object()) return levels;
  for (const auto& object : startup.value("objects", nlohmann::json::array()))
    for (const auto& component : object.value("components", nlohmann::json::array()))
      if (component.value("type", "") == "GameManager")
        for (const auto& level : component.value("levels", nlohmann::json::array()))
          levels.push_back(level.value("Name", ""));
  return levels;
}

TEST(LevelPaintSurfaces, TheFinderReportsABareBlockButNotAnEnemysOrATrapsPieces) {
  app::RegisterAllComponents();
  World world(1);
  // A visible solid block with nothing that takes paint; each case below changes one thing about
  // it.
  auto block = [&](const char* name, Transform* parent) {
    GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<BoxCollider>();
    o->AddComponent<MeshRenderer>();
    return o;
  };
  block("BareWall", nullptr);
  GameObject* triggerOnly = block("TriggerOnly", nullptr);
  // As a trigger it is no longer solid, so it must not be reported although it lacks all the paint
  // parts.
  triggerOnly->GetComponent<BoxCollider>()->SetTrigger(true);
  // Only the parent carries the tag. The piece below it is as bare as BareWall, so its absence
  // from the result proves that the whole subtree is skipped.
  GameObject* trap = world.CreateObject("Trap");
  trap->SetTag(game::TagManager::TagTrap);
  block("TrapPiece", &trap->transform());
  // Has both paint components but keeps its default layer, so the layer must be the only thing
  // reported.
  GameObject* painted = block("PaintedButOffLayer", nullptr);
  painted->AddComponent<game::PaintTrigger>();
  painted->AddComponent<game::PaintableSurface>();

  const std::vector<std::string> found = UnpaintableSurfaces(world);
  // Stops the test on a wrong count, because the next lines index both entries. They also rely on
  // roots being listed in creation order.
  ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
  EXPECT_EQ(found[0], "/BareWall: no PaintTrigger; no PaintableSurface; on a layer bullets do not strike;");
  EXPECT_EQ(found[1], "/PaintedButOffLayer: on a layer bullets do not strike;");
}

TEST(LevelPaintSurfaces, EveryCampaignLevelsStaticSurfacesTakePaint) {
  app::RegisterAllComponents();
  const std::vector<std::string> levels = CampaignLevels();
  ASSERT_FALSE(levels.empty()) << "no campaign list in Startup.json";
  for (const std::string& name : levels) {
    // A fresh world for each level keeps one level's objects out of the next one's report.
    World world(1);
    DataLoader loader(world, DataPaths(std::string(SPLASHRUSH_SOURCE_DIR) + "/data"));
    ASSERT_TRUE(loader.LoadProjectSettings());
    // Must come before LoadSceneNow, which gets the scene through the installed loader.
    loader.InstallAsSceneLoader();
    // A level that does not load ends the test, since an empty world would have no surfaces to
    // report and would pass. Unpaintable surfaces below let the loop go on, so one run lists them
    // for all levels.
    ASSERT_TRUE(world.LoadSceneNow(name)) << name;
    EXPECT_EQ(UnpaintableSurfaces(world), std::vector<std::string>{}) << name;
  }
}

}  // namespace
