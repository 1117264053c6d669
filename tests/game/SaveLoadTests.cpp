#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameTestWorld.h"
#include "game/GameManager.h"
#include "game/PlayerAccount.h"
#include "game/SaveLoad.h"

namespace {

using game::PlayerAccount;
namespace SaveLoad = game::SaveLoad;
namespace fs = std::filesystem;

class SaveLoadTest : public game_testing::GameTest {};

TEST_F(SaveLoadTest, AccountRoundTripsThroughThePreferenceStoreAsPrettyJson) {
  PlayerAccount a;
  a.level = 3;
  a.coins = 250;
  SaveLoad::SaveToPreferences("save", a);
  EXPECT_EQ(engine::Prefs::GetString("save"), "{\n    \"level\": 3,\n    \"coins\": 250\n}");
  auto back = SaveLoad::LoadFromPreferences<PlayerAccount>("save");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->level, 3);
  EXPECT_EQ(back->coins, 250);
  EXPECT_FALSE(SaveLoad::LoadFromPreferences<PlayerAccount>("nothing-here"));
}

TEST_F(SaveLoadTest, MissingMembersKeepZeroAndUnknownOnesAreIgnored) {
  engine::Prefs::SetString("save", R"({"level": 4, "bonus": 9})");
  auto a = SaveLoad::LoadFromPreferences<PlayerAccount>("save");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->level, 4);
  EXPECT_EQ(a->coins, 0);
}

TEST_F(SaveLoadTest, FileVariantsCreateFoldersAndRefuseBadLengthPrefixes) {
  PlayerAccount a;
  a.level = 2;
  a.coins = 7;
  std::string text = (dir_ / "deep" / "er" / "account.json").string();
  ASSERT_TRUE(SaveLoad::SaveToTextFile(text, a));
  EXPECT_EQ(SaveLoad::LoadFromTextFile<PlayerAccount>(text)->coins, 7);

  std::string bin = (dir_ / "bin" / "account.dat").string();
  ASSERT_TRUE(SaveLoad::SaveToBinaryFile(bin, a));
  EXPECT_EQ(SaveLoad::LoadFromBinaryFile<PlayerAccount>(bin)->level, 2);
  EXPECT_FALSE(SaveLoad::LoadFromBinaryFile<PlayerAccount>((dir_ / "none.dat").string()));

  // A prefix claiming 2^28 bytes in a tiny file: an error, not a huge allocation.
  std::ofstream(bin, std::ios::binary | std::ios::trunc) << "\x80\x80\x80\x80\x01{}";
  std::string error;
  EXPECT_FALSE(SaveLoad::LoadFromBinaryFile<PlayerAccount>(bin, &error));
  EXPECT_NE(error.find("length prefix"), std::string::npos) << error;
}

TEST_F(SaveLoadTest, TryCreateFileLeavesAnExistingFileAlone) {
  std::string path = (dir_ / "keep.txt").string();
  std::ofstream(path) << "precious";
  EXPECT_FALSE(SaveLoad::detail::TryCreateFile(path));
  std::ifstream f(path);
  std::string content;
  f >> content;
  EXPECT_EQ(content, "precious");
  EXPECT_TRUE(SaveLoad::detail::TryCreateFile((dir_ / "new" / "file.txt").string()));
}

TEST_F(SaveLoadTest, UnreadableSavedAccountIsKeptAsideAndANewOneStarts) {
  engine::Prefs::SetString("save", "{ not json");
  auto* obj = world().CreateObject("Manager");
  auto* gm = obj->AddComponent<game::GameManager>();
  gm->LoadGame();
  ASSERT_TRUE(gm->playerAccount);
  EXPECT_EQ(gm->playerAccount->level, 0);
  EXPECT_EQ(engine::Prefs::GetString("save.corrupt"), "{ not json");
  EXPECT_EQ(PlayerAccount::Account(), gm->playerAccount.get());
}

TEST_F(SaveLoadTest, ResetChangesNothingStoredUntilTheNextSave) {
  auto* gm = world().CreateObject("Manager")->AddComponent<game::GameManager>();
  engine::Prefs::SetString("save", R"({"level": 5, "coins": 60})");
  gm->LoadGame();
  gm->ResetAccount();
  EXPECT_EQ(gm->playerAccount->level, 0);
  EXPECT_EQ(SaveLoad::LoadFromPreferences<PlayerAccount>("save")->level, 5);
  gm->SaveGame();
  EXPECT_EQ(SaveLoad::LoadFromPreferences<PlayerAccount>("save")->level, 0);
}

}  // namespace
