/*
 * Start resolves the groups, then registers the route, enemies and coins, and creates the player
 * last, because the player needs the finished route. From then on listeners added during that
 * set-up drive the level: deaths, pick-ups and the end of the route arrive as calls that change
 * counters or raise the level's own events. StartLevel is a separate later step that sets the
 * player moving. Update and LateUpdate only expire short-lived state, the kill chain and the coin
 * reports still waiting for their match.
 */
#include "level/GameLevel.h"

#include <algorithm>

#include "camera/GameCamera.h"
#include "common/PrefabManager.h"
#include "common/Vibration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "weapons/Coin.h"

namespace game {

using engine::GameObject;
using engine::Log;
using engine::Ref;

// The argument only selects the overload. The table is static because the returned span points
// into it after the call.
std::span<const engine::EnumEntry<GameLevelState>> EnumValueNames(GameLevelState) {
  static constexpr engine::EnumEntry<GameLevelState> e[] = {{"Start", GameLevelState::Start},
                                                            {"Game", GameLevelState::Game},
                                                            {"AfterGame", GameLevelState::AfterGame}};
  return e;
}

namespace {
// A null parent and a missing child both give null, so one lookup can be fed straight into the
// next.
GameObject* Child(const GameObject* parent, const char* name) {
  if (!parent) return nullptr;
  engine::Transform* t = parent->transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}
}  // namespace

Player* GameLevel::GetPlayer() const { return player.get(); }

void GameLevel::Start() {
  // False means there is no LevelCore or no Waypoints group; nothing is registered then and player
  // stays empty.
  if (!FindGroups()) return;
  for (engine::Transform* t : platformsParent ? platformsParent->transform().children() : std::vector<engine::Transform*>{})
    platforms.emplace_back(&t->gameObject());
  RegisterRoute();
  RegisterEnemies();
  for (engine::Transform* t : effectsParent ? effectsParent->transform().children() : std::vector<engine::Transform*>{})
    effects.emplace_back(&t->gameObject());
  RegisterCoins();
  CreatePlayer();
}

bool GameLevel::FindGroups() {
  levelCore = Child(&gameObject(), "LevelCore");
  if (!levelCore) {
    Log::Error(engine::LogCategory::Game, "Level \"", gameObject().name, "\" has no \"LevelCore\" child: nothing to play");
    return false;
  }
  platformsParent = Child(levelCore.get(), "Platforms");
  waypointsParent = Child(levelCore.get(), "Waypoints");
  enemiesParent = Child(levelCore.get(), "Enemies");
  effectsParent = Child(levelCore.get(), "Effects");
  coinsParent = Child(levelCore.get(), "Coins");
  // These groups are optional: without one, its list just stays empty. A missing Coins group has
  // the same effect but gives no log line.
  for (auto [group, name] : {std::pair{platformsParent.get(), "Platforms"}, std::pair{enemiesParent.get(), "Enemies"},
                             std::pair{effectsParent.get(), "Effects"}})
    if (!group) Log::Warning(engine::LogCategory::Game, "Level \"", gameObject().name, "\" has no \"LevelCore/", name, "\" group");
  if (!waypointsParent) {
    Log::Error(engine::LogCategory::Game, "Level \"", gameObject().name, "\" has no \"LevelCore/Waypoints\" group: nothing to play");
    return false;
  }
  return true;
}

void GameLevel::RegisterRoute() {
  // Used without a null test, because FindGroups has already turned away a level that lacks this
  // group.
  for (engine::Transform* t : waypointsParent->transform().children()) {
    auto* w = t->gameObject().GetComponent<Waypoint>();
    // Child order is route order, and a switched-off waypoint is left out: with A, B (inactive)
    // and C, the player runs from A to C.
    if (w && t->gameObject().activeSelf()) waypoints->emplace_back(w);
  }
}

void GameLevel::RegisterEnemies() {
  if (!enemiesParent) return;
  for (engine::Transform* t : enemiesParent->transform().children()) {
    auto* enemy = t->gameObject().GetComponent<EnemyBase>();
    if (!enemy) {
      Log::Warning(engine::LogCategory::Game, "Level \"", gameObject().name, "\": \"", t->gameObject().name, "\" under Enemies is no enemy");
      continue;
    }
    enemies.emplace_back(enemy);
    enemy->gameLevel = this;
    enemy->OnDeath.AddListener(this, &GameLevel::RemoveEnemy);
  }
}

void GameLevel::RegisterCoins() {
  if (!coinsParent) return;
  for (engine::Transform* t : coinsParent->transform().children()) {
    auto* coin = t->gameObject().GetComponent<Coin>();
    if (!coin) {
      Log::Warning(engine::LogCategory::Game, "Level \"", gameObject().name, "\": \"", t->gameObject().name, "\" under Coins is no coin");
      continue;
    }
    // true marks the coin's own report; the listener on the player passes false, and OnCoinPickUp
    // pairs the two.
    coin->OnPickUp.AddListener(this, [this] { OnCoinPickUp(true); });
    coins.emplace_back(coin);
  }
}

// A failed precondition is logged and leaves player empty, which is why StartLevel, Loose and
// GetLevelProgress test it before use.
void GameLevel::CreatePlayer() {
  if (waypoints->size() < 2) {
    Log::Error(engine::LogCategory::Game, "Level \"", gameObject().name, "\" has ", waypoints->size(),
               " active waypoints; a route needs two: no player is created");
    return;
  }
  PrefabManager* prefabs = PrefabManager::Instanse();
  GameObject* proto = prefabs ? prefabs->prefabPlayer.get() : nullptr;
  if (!proto) {
    Log::Error(engine::LogCategory::Game, "No player template (PrefabManager.prefabPlayer): no player is created");
    return;
  }
  GameObject* obj =
      engine::Instantiate(*proto, (*waypoints)[0]->transform().position(), engine::Quaternion::identity());
  obj->transform().SetParent(&transform(), true);
  Player* p = obj->GetComponent<Player>();
  if (!p) {
    Log::Error(engine::LogCategory::Game, "The player template has no Player component");
    return;
  }
  player = p;
  p->gameLevel = this;
  p->LoadWaypoints(waypoints);

  p->OnWin.AddListener(this, &GameLevel::Win);
  p->OnDeath.AddListener(this, &GameLevel::Loose);
  p->OnCoinPickUp.AddListener(this, [this] { OnCoinPickUp(false); });
  p->SetWeapons(startWeaponType);
  if (GameCamera* camera = GameCamera::Instance()) camera->SetTarget(p->GetCameraPoint());
}

void GameLevel::StartLevel() {
  state = GameLevelState::Start;
  if (Player* p = player.get()) {
    p->Move();
    p->ActivateWeapon();
  }
  // A copy is walked, so a trigger that changes triggersOnStart while it activates cannot
  // invalidate the loop. Empty references are skipped.
  auto triggers = triggersOnStart;
  for (const auto& t : triggers)
    if (t) t->Activate();
}

void GameLevel::Update() {
  recentlyKilledTimer -= engine::Time::deltaTime();
  if (recentlyKilledTimer <= 0) recentlyKilled = 0;
}

// Drops reports left unmatched at the end of the frame. Otherwise a coin whose collector stayed
// silent would leave 1 waiting, and the player's next report of an unregistered coin would be
// swallowed instead of counted.
void GameLevel::LateUpdate() { coinReportsAwaitingCollector_ = 0; }

void GameLevel::RemoveEnemy(EnemyBase* enemy) {
  auto it = std::find_if(enemies.begin(), enemies.end(), [&](const Ref<EnemyBase>& e) { return e.get() == enemy; });
  if (it == enemies.end()) return;
  // The list is the guard against double counting: with the enemy erased before any event is
  // raised, a repeated report, even from a listener below, ends at the test above.
  enemies.erase(it);
  // Taken before the counter goes up, since afterwards the first kill could not be told by zero.
  bool first = enemiesKilled == 0;
  // Each counted kill restarts the full two seconds, so the gaps matter and not the total length:
  // kills at 0, 1.5 and 3 s form a chain of three and raise OnMultyKill with 2, then 3. A kill at
  // 5.5 s starts again at 1.
  recentlyKilledTimer = kKillChainSeconds;
  ++enemiesKilled;
  ++recentlyKilled;
  Vibration::Play(VibrationPulse::Kill);
  if (first) OnFirstKill.Invoke();
  if (recentlyKilled > 1) OnMultyKill.Invoke(recentlyKilled);
}

// A registered coin gives true, then false: coinsCollected rises by 1 and the waiting count goes
// to 1 and back to 0. A coin outside the Coins group brings only the player's false, which finds
// nothing waiting and counts by itself.
void GameLevel::OnCoinPickUp(bool fromCoin) {
  // A registered coin reports a pick-up, then its collector (the player) reports the same
  // one: count the first report and let the matching second one pass.
  if (fromCoin) {
    ++coinReportsAwaitingCollector_;
    ++coinsCollected;
  } else if (coinReportsAwaitingCollector_ > 0) {
    --coinReportsAwaitingCollector_;
  } else {
    ++coinsCollected;
  }
}

void GameLevel::Win() {
  if (outcomeReported_) return;
  // Set before the listeners run, so one that brings about the other outcome, or this one again,
  // finds the level already decided.
  outcomeReported_ = true;
  OnWin.Invoke();
  // Changed after the event, so OnWin listeners still see the earlier state.
  state = GameLevelState::AfterGame;
}

void GameLevel::Loose() {
  if (outcomeReported_) return;
  outcomeReported_ = true;
  OnLoose.Invoke();
  state = GameLevelState::AfterGame;
  // Comes after the flag is set: if Die raises the player's OnDeath, that leads back into Loose
  // and stops at the first line.
  if (Player* p = player.get()) p->Die();
}

void GameLevel::DestroyLevel() { engine::Destroy(&gameObject()); }

float GameLevel::GetLevelProgress() const {
  const Player* p = player.get();
  return p ? p->GetLevelProgress() : 0.0f;
}

}  // namespace game
