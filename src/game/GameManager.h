// The one controller that lives for the whole run. It owns the player account and the
// ordered list of level scenes; it loads a level's scene, wires the level and the scene's
// UI to itself, starts the level on request, turns a win or loss into coins, screens and
// analytics events, shows kill messages and passes the route progress to the UI.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/SceneLevelType.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "game/PlayerAccount.h"

namespace game {

class GameFeel;
class GameLevel;
class UIController;

struct SceneLevel {
  using SceneLevelType = game::SceneLevelType;

  std::string Name;  // scene to load
  SceneLevelType LevelType = SceneLevelType::Nothing;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("Name", &SceneLevel::Name).Field("LevelType", &SceneLevel::LevelType);
  }
};

class GameManager : public engine::Component {
 public:
  // Designer fields.
  std::vector<SceneLevel> levels;  // the campaign; the position is the level index
  bool testLevel = false;          // the scene holding the manager is itself the level
  float timeSpeed = 1;             // requested time scale

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("levels", &GameManager::levels).Field("testLevel", &GameManager::testLevel).Field("timeSpeed", &GameManager::timeSpeed);
  }

  static constexpr int kCoinsPerKill = 12;
  static constexpr int kCoinsPerPickUp = 22;
  static constexpr const char* kSaveKey = "save";
  static constexpr const char* kCorruptSaveKey = "save.corrupt";

  static GameManager* Instanse() { return engine::SceneSingleton<GameManager>::Get(); }

  engine::Ref<UIController> uiController;
  engine::Ref<GameLevel> gameLevel;
  std::unique_ptr<PlayerAccount> playerAccount;  // the one account of the run
  int32_t currentLevelNumber = 0;
  /// A level asked for from outside the game (the command line's --level), set before the
  /// manager's first frame: the account moves there (and is saved) before the first load.
  /// -1: none.
  int32_t requestedLevel = -1;
  float previousTimeSpeed = 1;

  void StartLevel();
  /// level + 1, save, load it.
  void NextLevel();
  void RestartLevel();
  /// Loads the scene of a level index; an index outside the list is replaced by a random one.
  void LoadLevel(int levelNumber);
  void SaveGame();
  /// Reads the account under "save", or starts a new one. An unreadable stored account is
  /// kept under "save.corrupt" (then "save.corrupt.1", ...: never over an earlier copy) and
  /// logged before a new one replaces it. Level and coins outside their sane ranges
  /// (PlayerAccount::kMaxLevel, kMaxCoins) are clamped with one log line.
  void LoadGame();
  void ResetAccount();
  /// Reads the player's settings (SettingsStore.h) into PlayerSettings::Current() and
  /// applies their sound part; done before the first level loads.
  void LoadSettings();
  /// Stores PlayerSettings::Current(); the settings screen's changes arrive here.
  void SaveSettings();
  /// The kind of the level being played (Nothing outside the level list).
  SceneLevelType CurrentLevelType() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  /// What a win of this level pays: 12 coins a kill and 22 a coin pick-up, at most
  /// PlayerAccount::kMaxCoins.
  static int Payout(const GameLevel& level);
  /// The message shown for a kill chain of this size, or "" for none.
  static const char* MultiKillMessage(int number);

 private:
  void OnSceneLoaded();
  void InitGameSystems();
  void InitLevel(GameLevel& level);
  void InitUI(UIController& ui);
  /// The level select's choice: the account's level becomes levelNumber (brought into
  /// 0..PlayerAccount::kMaxLevel, not saved) and that level loads.
  void LoadChosenLevel(int levelNumber);
  void OnWin();
  void OnLoose();
  void OnFirstKill();
  void OnMultykill(int number);
  /// Lets the scene's GameFeel weigh the started level's kills and report its headshots
  /// (subscribed once per feel).
  void ConnectGameFeel(GameLevel& level);
  void OnHeadshot();

  engine::Ref<GameFeel> connectedFeel_;
};

}  // namespace game
