// The root component of every level scene. On its first frame it finds the level's groups
// under "LevelCore", registers the route, the enemies and the coins, and creates the player
// at the first waypoint. During play it counts kills (first kill, two-second multi-kill
// chain) and coin pick-ups, reports the route progress, and turns the end of the route into
// a win and the player's death into a loss. A level reports one outcome at most.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "common/GameEvents.h"
#include "common/GameLevelBase.h"
#include "common/Waypoint.h"
#include "common/WaypointTrigger.h"
#include "common/WeaponType.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "player/Player.h"

namespace game {

class Coin;

enum class GameLevelState : int32_t { Start = 0, Game = 1, AfterGame = 2 };
std::span<const engine::EnumEntry<GameLevelState>> EnumValueNames(GameLevelState);

class GameLevel : public GameLevelBase {
 public:
  // Designer fields.
  WeaponType startWeaponType = WeaponType::Pistol;
  std::vector<engine::Ref<WaypointTrigger>> triggersOnStart;
  GameLevelState state = GameLevelState::Start;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("startWeaponType", &GameLevel::startWeaponType)
        .Field("triggersOnStart", &GameLevel::triggersOnStart)
        .Field("state", &GameLevel::state);
  }

  // Found at the first frame.
  engine::Ref<engine::GameObject> levelCore, platformsParent, waypointsParent, enemiesParent, effectsParent,
      coinsParent;
  engine::Ref<Player> player;
  std::vector<engine::Ref<engine::GameObject>> platforms, effects;
  /// The route; the player holds the same list.
  std::shared_ptr<WaypointList> waypoints = std::make_shared<WaypointList>();
  std::vector<engine::Ref<EnemyBase>> enemies;  // registered and still alive
  std::vector<engine::Ref<Coin>> coins;

  GameEvent OnWin, OnLoose, OnFirstKill;
  GameEventInt OnMultyKill;  // with the size of the kill chain, from 2 on

  // Counters.
  int32_t enemiesKilled = 0;
  int32_t recentlyKilled = 0;
  float recentlyKilledTimer = 0;  // seconds left in the current kill chain
  int32_t coinsCollected = 0;

  static constexpr float kKillChainSeconds = 2.0f;

  Player* GetPlayer() const override;
  engine::GameObject* PlatformsParent() const { return platformsParent.get(); }
  engine::GameObject* WaypointsParent() const { return waypointsParent.get(); }
  engine::GameObject* EnemiesParent() const { return enemiesParent.get(); }
  engine::GameObject* EffectsParent() const { return effectsParent.get(); }
  int32_t EnemiesKilled() const { return enemiesKilled; }
  int32_t CoinsCollected() const { return coinsCollected; }

  /// The person playing started the level: the player runs, the weapon arms, the start
  /// triggers fire.
  void StartLevel();
  void Win() override;
  void Loose() override;
  /// Destroys the level object with everything under it, the player included.
  void DestroyLevel();
  /// The player's progress along the route in [0, 1]; 0 without a player.
  float GetLevelProgress() const;
  /// Registers an enemy death; unregistered enemies and second reports change nothing.
  void RemoveEnemy(EnemyBase* enemy);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  bool FindGroups();
  void RegisterRoute();
  void RegisterEnemies();
  void RegisterCoins();
  void CreatePlayer();
  void OnCoinPickUp(bool fromCoin);

  bool outcomeReported_ = false;
  // Pick-ups reported by a registered coin and still expecting the collector's report of
  // the same pick-up (both arrive within one call), so a pick-up counts once.
  int coinReportsAwaitingCollector_ = 0;
};

}  // namespace game
