/*
 * Runs the game from start-up to quit: Start loads the account and settings, then the account's
 * level, and the scene-loaded event wires the new scene's GameLevel and UIController to handlers
 * here. Their events drive the rest: a level begins when the UI asks for it, and wins, losses and
 * kills come back as screens, messages, coins and analytics. The account, level list and current
 * index outlive a scene, while the level and UI references are set again after each load. Coins
 * and chosen levels change in memory first and reach the store with SaveGame.
 */
#include "game/GameManager.h"

#include <algorithm>

#include "camera/GameFeel.h"
#include "audio/AudioManager.h"
#include "common/TagManager.h"
#include "effects/GameTimeScale.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/SaveLoad.h"
#include "game/SettingsStore.h"
#include "level/GameLevel.h"
#include "packages/analytics/Analytics.h"
#include "ui/UIController.h"

namespace game {

using engine::Log;

void GameManager::Awake() {
  // True means this manager is now the registered one. On false the rest only logs, because the
  // DestroyDuplicate policy already takes care of removing the object.
  if (engine::SceneSingleton<GameManager>::Register(*this, engine::DuplicatePolicy::DestroyDuplicate,
                                                    engine::SingletonLifetime::Persistent))
    return;
  const GameManager* first = Instanse();
  Log::Warning(engine::LogCategory::Game, "A second GameManager on \"", gameObject().name, "\" in scene \"",
               gameObject().world().sceneName(), "\" destroys its own object: the one on \"",
               first ? first->gameObject().name : std::string("?"), "\" runs the game");
}

void GameManager::Start() {
  if (Instanse() != this) return;  // a duplicate, gone at the end of the frame
  LoadGame();
  LoadSettings();
  // The account must be loaded by now, since the request overwrites its level. Only the upper
  // bound needs cutting because negative values mean no request.
  if (requestedLevel >= 0 && playerAccount) {
    playerAccount->level = std::min(requestedLevel, PlayerAccount::kMaxLevel);
    SaveGame();
  }
  packages::Analytics::SendInBackground();  // what earlier runs left queued
  // Subscribed before RestartLevel, so that the first scene it loads is wired too.
  gameObject().world().sceneLoaded.AddListener(this, &GameManager::OnSceneLoaded);
  // A test level's scene is already loaded, so its objects are wired directly instead of through a
  // scene load.
  if (testLevel) {
    InitGameSystems();
    return;
  }
  RestartLevel();
}

void GameManager::LoadGame() {
  engine::Result<PlayerAccount> stored = SaveLoad::LoadFromPreferences<PlayerAccount>(kSaveKey);
  // An empty store is the normal first run and passes silently; only an account that exists but
  // cannot be read is copied aside, before a later SaveGame overwrites it.
  if (!stored && !SaveLoad::IsNothingStored(stored.error())) {
    // Never lose what was there: the unreadable text moves aside before a new account.
    const std::string aside = SaveLoad::KeepAsideInPreferences(kSaveKey, kCorruptSaveKey);
    Log::Error(engine::LogCategory::Game, "The saved account cannot be read (", stored.error().ToString(),
               "); it is kept under \"", aside, "\" and a new account starts");
  }
  playerAccount = stored ? std::make_unique<PlayerAccount>(*stored) : PlayerAccount::NewAccount();
  // A copy of the values as read, so the warning can show them next to the clamped ones.
  const PlayerAccount read = *playerAccount;
  if (playerAccount->ClampToSaneRange())
    Log::Warning(engine::LogCategory::Game, "The saved account holds level ", read.level, " and ", read.coins,
                 " coins; brought into 0..", PlayerAccount::kMaxLevel, " and 0..", PlayerAccount::kMaxCoins, ": level ",
                 playerAccount->level, ", ", playerAccount->coins, " coins");
}

void GameManager::LoadSettings() {
  SettingsStore::LoadCurrent();
  if (AudioManager* audio = AudioManager::instance()) audio->ApplySettings();
}

void GameManager::SaveSettings() { SettingsStore::SaveCurrent(); }

SceneLevelType GameManager::CurrentLevelType() const {
  const bool listed = currentLevelNumber >= 0 && currentLevelNumber < static_cast<int>(levels.size());
  return listed ? levels[currentLevelNumber].LevelType : SceneLevelType::Nothing;
}

// Without an account nothing is written, so quitting before LoadGame, or from a duplicate manager,
// leaves the stored account as it was.
void GameManager::SaveGame() {
  if (playerAccount) SaveLoad::SaveToPreferences(kSaveKey, *playerAccount);
}

// Clears the account in memory only: the running level stays, and the next RestartLevel loads
// index 0.
void GameManager::ResetAccount() {
  if (playerAccount) playerAccount->ResetAccount();
}

void GameManager::LoadLevel(int levelNumber) {
  if (GameLevel* level = gameLevel.get()) level->DestroyLevel();
  const int count = static_cast<int>(levels.size());
  if (count == 0) {
    Log::Error(engine::LogCategory::Game, "The level list is empty: no level can be loaded");
    return;
  }
  // Past the end of the campaign a random listed level is played, but the account keeps its own
  // number: with 10 levels, account level 12 loads some index from 0 to 9 and stays 12. Each
  // restart at such a level draws again, so it may bring a different scene.
  if (levelNumber < 0 || levelNumber >= count) levelNumber = engine::Random::Range(0, count);
  currentLevelNumber = levelNumber;
  // Analytics count levels from 1, the list from 0.
  packages::Analytics::ReportEvent("level_start", {{"level_number", int64_t{levelNumber} + 1}});
  gameObject().world().LoadScene(levels[levelNumber].Name);
}

void GameManager::RestartLevel() {
  if (playerAccount) LoadLevel(playerAccount->level);
}

// Saves before loading, so the progress is stored whatever happens to the next scene.
void GameManager::NextLevel() {
  if (!playerAccount) return;
  playerAccount->AdvanceLevel();
  SaveGame();
  LoadLevel(playerAccount->level);
}

void GameManager::OnSceneLoaded() {
  InitGameSystems();
  if (UIController* ui = uiController.get()) {
    ui->SetLevelNumber(playerAccount->level);
    ui->SetPlayerBalance(playerAccount->coins);
  }
}

// Finds the scene's level and UI by tag and connects them. Each reference is cleared when its
// object is missing, so handlers that test it skip their work instead of using the previous
// scene's object.
void GameManager::InitGameSystems() {
  const std::string& scene = gameObject().world().sceneName();
  if (AudioManager* audio = AudioManager::instance()) audio->PlayMusic(CurrentLevelType());
  engine::GameObject* levelObject = engine::GameObject::FindWithTag(TagManager::TagGameLevel);
  GameLevel* level = levelObject ? levelObject->GetComponent<GameLevel>() : nullptr;
  if (level) {
    InitLevel(*level);
  } else {
    gameLevel = nullptr;
    Log::Error(engine::LogCategory::Game, "Scene \"", scene, "\" has no object tagged \"GameLevel\" with a GameLevel: nothing to play");
  }
  engine::GameObject* uiObject = engine::GameObject::FindWithTag(TagManager::TagUIController);
  UIController* ui = uiObject ? uiObject->GetComponent<UIController>() : nullptr;
  if (ui) {
    InitUI(*ui);
  } else {
    uiController = nullptr;
    Log::Error(engine::LogCategory::Game, "Scene \"", scene, "\" has no object tagged \"UIController\" with a UIController: no screens");
  }
}

void GameManager::InitLevel(GameLevel& level) {
  level.OnWin.AddListener(this, &GameManager::OnWin);
  level.OnLoose.AddListener(this, &GameManager::OnLoose);
  level.OnFirstKill.AddListener(this, &GameManager::OnFirstKill);
  level.OnMultyKill.AddListener(this, &GameManager::OnMultykill);
  gameLevel = &level;
}

void GameManager::InitUI(UIController& ui) {
  ui.OnStartLevel.AddListener(this, &GameManager::StartLevel);
  ui.OnNextLevel.AddListener(this, &GameManager::NextLevel);
  ui.OnRestartLevel.AddListener(this, &GameManager::RestartLevel);
  ui.OnLoadLevel.AddListener(this, &GameManager::LoadChosenLevel);
  ui.OnResetAccount.AddListener(this, &GameManager::ResetAccount);
  ui.OnSettingsChanged.AddListener(this, &GameManager::SaveSettings);
  uiController = &ui;
  // One type per campaign entry in list order, so positions match the indexes LoadLevel takes.
  std::vector<SceneLevelType> types;
  for (const SceneLevel& level : levels) types.push_back(level.LevelType);
  ui.SetLevelTypes(std::move(types));
  ui.SetAccountLevel(playerAccount->level);
  ui.ShowScreen(UIScreenType::Start);
  ui.SetLevelNumber(playerAccount->level);
}

// Moves the account itself, so play continues from the choice: after choosing index 3, NextLevel
// goes to 4 and saves that.
void GameManager::LoadChosenLevel(int levelNumber) {
  if (!playerAccount) return;
  playerAccount->level = std::clamp(levelNumber, 0, PlayerAccount::kMaxLevel);
  LoadLevel(playerAccount->level);
}

void GameManager::StartLevel() {
  if (GameLevel* level = gameLevel.get()) {
    level->StartLevel();
    ConnectGameFeel(*level);  // the level has registered its enemies by now
  }
  if (UIController* ui = uiController.get()) ui->ShowScreen(UIScreenType::Game);
}

void GameManager::ConnectGameFeel(GameLevel& level) {
  GameFeel* feel = GameFeel::Instance();
  if (!feel) return;
  // Repeated at each level start because the enemies and waypoints belong to the level.
  feel->Watch(level.enemies, *level.waypoints);
  // The same feel is subscribed to only once; a second listener would show each headshot message
  // twice.
  if (connectedFeel_.get() == feel) return;
  connectedFeel_ = feel;
  feel->OnHeadshot.AddListener(this, &GameManager::OnHeadshot);
}

void GameManager::OnHeadshot() {
  if (UIController* ui = uiController.get()) ui->ShowGameMessage("Headshot", UIGameMessageType::Headshot);
}

void GameManager::OnWin() {
  GameLevel* level = gameLevel.get();
  // Without a level there is nothing to count, so no coins, screen or event follow.
  if (!level) return;
  int payout = Payout(*level);
  // Changes the balance in memory; NextLevel or quitting stores it.
  playerAccount->AddCoins(payout);
  if (UIController* ui = uiController.get()) {
    ui->SetEnemyKills(level->EnemiesKilled());
    ui->SetCoinsCollected(payout);
    ui->ShowScreen(UIScreenType::Win);
  }
  packages::Analytics::ReportEvent("level_finish",
                                   {{"level_number", int64_t{playerAccount->level} + 1}, {"result", std::string("win")}});
  packages::Analytics::SendInBackground();
}

// The account's level does not change on a loss, so RestartLevel asks for the same index again.
void GameManager::OnLoose() {
  if (UIController* ui = uiController.get()) ui->ShowScreen(UIScreenType::Loose);
  packages::Analytics::ReportEvent("level_finish",
                                   {{"level_number", int64_t{playerAccount->level} + 1}, {"result", std::string("lose")}});
  packages::Analytics::SendInBackground();
}

void GameManager::OnFirstKill() {
  if (UIController* ui = uiController.get()) ui->ShowGameMessage("First Kill", UIGameMessageType::Type1);
}

int GameManager::Payout(const GameLevel& level) {
  // In 64 bits: a level with absurd counts must not overflow into a negative payout.
  int64_t payout = int64_t{level.EnemiesKilled()} * kCoinsPerKill + int64_t{level.CoinsCollected()} * kCoinsPerPickUp;
  // For example, 3 kills and 2 pick-ups pay 3 * 12 + 2 * 22 = 80 coins.
  return static_cast<int>(std::clamp<int64_t>(payout, 0, PlayerAccount::kMaxCoins));
}

// Returns an empty string rather than null for sizes below 2, because OnMultykill reads the first
// character to decide whether to show anything.
const char* GameManager::MultiKillMessage(int number) {
  if (number == 2) return "Double Kill";
  if (number == 3) return "Triple Kill";
  if (number == 4) return "Master of Death";
  if (number >= 5) return "God of War";
  return "";
}

void GameManager::OnMultykill(int number) {
  const char* message = MultiKillMessage(number);
  if (!*message) return;
  // The chain size selects the message type by its enum value: 2 gives 1, 3 gives 2, 4 gives 3,
  // and 5 or more gives 4. The min keeps longer chains on that last value.
  auto type = static_cast<UIGameMessageType>(std::min(number, 5) - 1);
  if (UIController* ui = uiController.get()) ui->ShowGameMessage(message, type);
}

void GameManager::Update() {
  if (GameLevel* level = gameLevel.get())
    if (UIController* ui = uiController.get()) ui->SetLevelProgress(level->GetLevelProgress());
  // timeSpeed follows the game's time scale unless someone typed a new value into it.
  if (timeSpeed == previousTimeSpeed) {
    // Both fields get the same value, so the exact float comparison holds next frame unless
    // timeSpeed is edited in between.
    timeSpeed = previousTimeSpeed = engine::Time::timeScale();
  } else {
    GameTimeScale::Set(TimeScaleFactor::Designer, timeSpeed);  // composed with pause and feel
    // Remembering the typed value makes it apply once: typing 0.5 sets the Designer factor this
    // frame, and from the next frame on timeSpeed shows the resulting overall scale again.
    previousTimeSpeed = timeSpeed;
  }
}

void GameManager::OnApplicationQuit() {
  SaveGame();  // first: the bounded analytics send must never delay the save
  packages::Analytics::FinishSending();
}

}  // namespace game
