/*
 * Checks how the player's account is stored and read back, first through the SaveLoad functions
 * and then through GameManager, which uses them under the key "save". A load gives either a record
 * or an error, and the error tells whether nothing was stored or the stored value could not be
 * read. The manager starts a new account in both cases, but keeps an unreadable text under a key
 * of its own and logs it. Values out of range are clamped instead. Files are written under the
 * fixture's dir_, and tests that loop over cases clear the preferences before each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameTestWorld.h"
#include "engine/core/Log.h"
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
  // The text is compared exactly, so the member order and the indent of four spaces are part of
  // the format.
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
  // Neither folder exists yet, so the save has to create both levels.
  std::string text = (dir_ / "deep" / "er" / "account.json").string();
  ASSERT_TRUE(SaveLoad::SaveToTextFile(text, a));
  EXPECT_EQ(SaveLoad::LoadFromTextFile<PlayerAccount>(text)->coins, 7);

  std::string bin = (dir_ / "bin" / "account.dat").string();
  ASSERT_TRUE(SaveLoad::SaveToBinaryFile(bin, a));
  EXPECT_EQ(SaveLoad::LoadFromBinaryFile<PlayerAccount>(bin)->level, 2);
  EXPECT_FALSE(SaveLoad::LoadFromBinaryFile<PlayerAccount>((dir_ / "none.dat").string()));

  // A prefix claiming 2^28 bytes in a tiny file: an error, not a huge allocation.
  std::ofstream(bin, std::ios::binary | std::ios::trunc) << "\x80\x80\x80\x80\x01{}";
  // The prefix holds 7 bits a byte, lowest first, and a set top bit means that another byte
  // follows. The four bytes 0x80 add nothing and 0x01 shifted by 28 gives 2^28, while only two
  // bytes of content follow.
  auto refused = SaveLoad::LoadFromBinaryFile<PlayerAccount>(bin);
  EXPECT_FALSE(refused);
  // The error may only be read from a failed result, hence the check before it.
  std::string error = refused ? "" : refused.error().ToString();
  EXPECT_NE(error.find("length prefix"), std::string::npos) << error;
}

TEST_F(SaveLoadTest, NothingStoredIsToldApartFromAnUnreadableValue) {
  engine::Prefs::SetString("save", "{ not json");
  const std::string text = (dir_ / "account.json").string();
  std::ofstream(text) << R"({"level": "high"})";
  const std::string bin = (dir_ / "account.dat").string();
  // The prefix is right, 2 for two bytes, so this load fails on the content: an array is not an
  // account. The preference text fails as JSON, and the text file is valid JSON whose level has
  // the wrong type.
  std::ofstream(bin, std::ios::binary) << "\x02[]";
  struct Case {
    const char* store;
    engine::Result<PlayerAccount> missing, unreadable;
    std::string file;  // named by the unreadable one's error
  };
  const Case cases[] = {
      {"preferences", SaveLoad::LoadFromPreferences<PlayerAccount>("nothing-here"),
       SaveLoad::LoadFromPreferences<PlayerAccount>("save"), ""},
      {"text file", SaveLoad::LoadFromTextFile<PlayerAccount>((dir_ / "none.json").string()),
       SaveLoad::LoadFromTextFile<PlayerAccount>(text), text},
      {"binary file", SaveLoad::LoadFromBinaryFile<PlayerAccount>((dir_ / "none.dat").string()),
       SaveLoad::LoadFromBinaryFile<PlayerAccount>(bin), bin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    ASSERT_FALSE(c.missing);
    EXPECT_TRUE(SaveLoad::IsNothingStored(c.missing.error())) << c.missing.error().ToString();
    ASSERT_FALSE(c.unreadable);
    EXPECT_FALSE(SaveLoad::IsNothingStored(c.unreadable.error()));
    EXPECT_FALSE(c.unreadable.error().message.empty());
    // A preference has no file, so its error must leave the name empty.
    EXPECT_EQ(c.unreadable.error().file, c.file);
  }
}

// A record with a single string, which can hold bytes that JSON text cannot.
struct Note {
  std::string text;
};
// The JSON library finds this by the argument type, so it has to stay in the same namespace as
// Note. Saving needs no from_json.
void to_json(nlohmann::ordered_json& j, const Note& n) { j = nlohmann::ordered_json{{"text", n.text}}; }

TEST_F(SaveLoadTest, ARecordThatCannotBecomeJsonIsAnErrorAndLeavesTheStoreAlone) {
  // The byte 0xff never occurs in valid UTF-8, so turning the record into JSON text fails.
  const Note notUtf8{"\xff"};
  engine::Prefs::SetString("note", "kept");
  auto saved = SaveLoad::SaveToPreferences("note", notUtf8);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().message.find("UTF-8"), std::string::npos) << saved.error().ToString();
  EXPECT_EQ(engine::Prefs::GetString("note"), "kept");
  const std::string path = (dir_ / "notes" / "note.json").string();
  EXPECT_FALSE(SaveLoad::SaveToTextFile(path, notUtf8));
  EXPECT_FALSE(SaveLoad::SaveToBinaryFile(path, notUtf8));
  // The record must become text before the file is opened; otherwise a failed save would leave an
  // empty file, or wipe one that was there.
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(SaveLoadTest, TryCreateFileLeavesAnExistingFileAlone) {
  std::string path = (dir_ / "keep.txt").string();
  std::ofstream(path) << "precious";
  // False means that the file was not created. Reading it back shows that it was not emptied on
  // the way either.
  EXPECT_FALSE(SaveLoad::detail::TryCreateFile(path));
  std::ifstream f(path);
  std::string content;
  f >> content;
  EXPECT_EQ(content, "precious");
  // For a new path the missing folder is created too.
  EXPECT_TRUE(SaveLoad::detail::TryCreateFile((dir_ / "new" / "file.txt").string()));
}

TEST_F(SaveLoadTest, UnreadableSavedAccountIsKeptAsideAndANewOneStarts) {
  engine::Prefs::SetString("save", "{ not json");
  auto* obj = world().CreateObject("Manager");
  auto* gm = obj->AddComponent<game::GameManager>();
  gm->LoadGame();
  ASSERT_TRUE(gm->playerAccount);
  EXPECT_EQ(gm->playerAccount->level, 0);
  // The text is kept exactly as it was stored, so that nothing is lost when the next save writes
  // over "save".
  EXPECT_EQ(engine::Prefs::GetString("save.corrupt"), "{ not json");
  EXPECT_EQ(PlayerAccount::Account(), gm->playerAccount.get());
  // A second unreadable account later is kept beside the first, never over it.
  engine::Prefs::SetString("save", "[ still not an account ]");
  gm->LoadGame();
  EXPECT_EQ(engine::Prefs::GetString("save.corrupt"), "{ not json");
  EXPECT_EQ(engine::Prefs::GetString("save.corrupt.1"), "[ still not an account ]");
}

TEST_F(SaveLoadTest, OnlyAnUnreadableSavedAccountIsLogged) {
  struct Case {
    const char* stored;  // nullptr: nothing under the key
    size_t errorLines;
    int level;
  };
  // The last case is valid JSON but not an account. It follows one that loads level 2, so its
  // level of 0 also shows that a failed load does not keep the account from before.
  const Case cases[] = {{nullptr, 0, 0}, {R"({"level": 2})", 0, 2}, {"[3]", 1, 0}};
  auto* gm = world().CreateObject("Manager")->AddComponent<game::GameManager>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
    engine::Prefs::DeleteAll();
    if (c.stored) engine::Prefs::SetString("save", c.stored);
    std::vector<std::string> errors;
    // The sink writes into a vector that lives for one pass of the loop, so it must be removed
    // before the pass ends.
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    gm->LoadGame();
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), c.errorLines);
    for (const std::string& line : errors)
      EXPECT_NE(line.find("The saved account cannot be read ("), std::string::npos) << line;
    EXPECT_EQ(engine::Prefs::HasKey("save.corrupt"), c.errorLines > 0);
    EXPECT_EQ(gm->playerAccount->level, c.level);
  }
}

TEST_F(SaveLoadTest, ResetChangesNothingStoredUntilTheNextSave) {
  auto* gm = world().CreateObject("Manager")->AddComponent<game::GameManager>();
  engine::Prefs::SetString("save", R"({"level": 5, "coins": 60})");
  gm->LoadGame();
  gm->ResetAccount();
  EXPECT_EQ(gm->playerAccount->level, 0);
  // The old account is still in the store, so a reset can be undone by loading again until
  // SaveGame runs.
  EXPECT_EQ(SaveLoad::LoadFromPreferences<PlayerAccount>("save")->level, 5);
  gm->SaveGame();
  EXPECT_EQ(SaveLoad::LoadFromPreferences<PlayerAccount>("save")->level, 0);
}

TEST_F(SaveLoadTest, LevelAndCoinsOutsideTheirRangesAreClampedOnLoadWithOneLine) {
  struct Case {
    const char* stored;
    int level;
    int coins;
    bool clamped;
  };
  // Fractions are cut off, 4.9 to 4, and do not count as clamping. The large numbers go past 32
  // bits, and 3e300 past any integer type, so the range has to be checked before the value is
  // converted.
  const Case cases[] = {
      {R"({"level": 4, "coins": 12})", 4, 12, false},
      {R"({"level": 4.9, "coins": 12.5})", 4, 12, false},
      {R"({"level": -3, "coins": -5})", 0, 0, true},
      {R"({"level": 2147483647, "coins": 2147483647})", PlayerAccount::kMaxLevel, PlayerAccount::kMaxCoins, true},
      {R"({"level": 99999999999, "coins": 18446744073709551615})", PlayerAccount::kMaxLevel, PlayerAccount::kMaxCoins, true},
      {R"({"level": -99999999999, "coins": 3e300})", 0, PlayerAccount::kMaxCoins, true},
  };
  auto* gm = world().CreateObject("Manager")->AddComponent<game::GameManager>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Prefs::DeleteAll();
    engine::Prefs::SetString("save", c.stored);
    std::vector<std::string> lines;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) lines.emplace_back(line);
    });
    gm->LoadGame();
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(gm->playerAccount->level, c.level);
    EXPECT_EQ(gm->playerAccount->coins, c.coins);
    // One line covers the whole account, even when both level and coins were out of range.
    ASSERT_EQ(lines.size(), c.clamped ? 1u : 0u);
    if (c.clamped) {
      EXPECT_NE(lines[0].find("brought into"), std::string::npos) << lines[0];
    }
    // A clamped account counts as readable, so no copy is put aside.
    EXPECT_FALSE(engine::Prefs::HasKey("save.corrupt"));
  }
}

// A number written as a string is refused, not converted, and one such member is enough to reject
// the whole account. The stored text is then kept aside unchanged.
TEST_F(SaveLoadTest, MembersThatAreNoNumberMakeTheAccountUnreadable) {
  auto* gm = world().CreateObject("Manager")->AddComponent<game::GameManager>();
  for (const char* stored : {R"({"level": "3"})", R"({"coins": true})", R"({"level": null})", R"({"coins": [1]})"}) {
    SCOPED_TRACE(stored);
    engine::Prefs::DeleteAll();
    engine::Prefs::SetString("save", stored);
    gm->LoadGame();
    EXPECT_EQ(gm->playerAccount->level, 0);
    EXPECT_EQ(engine::Prefs::GetString("save.corrupt"), stored);
  }
}

TEST_F(SaveLoadTest, CoinAndLevelArithmeticSaturates) {
  PlayerAccount a;
  a.coins = PlayerAccount::kMaxCoins - 10;
  // The balance is 10 below the cap, so a plain 64-bit sum would overflow; the result has to stop
  // at the cap.
  a.AddCoins(INT64_MAX);
  EXPECT_EQ(a.coins, PlayerAccount::kMaxCoins);
  a.AddCoins(INT32_MAX);
  EXPECT_EQ(a.coins, PlayerAccount::kMaxCoins);
  // The other end: the largest possible withdrawal stops at 0 and does not turn the balance
  // negative.
  a.AddCoins(INT64_MIN);
  EXPECT_EQ(a.coins, 0);
  a.AddCoins(-1);
  EXPECT_EQ(a.coins, 0);
  a.AddCoins(250);
  EXPECT_EQ(a.coins, 250);

  a.level = PlayerAccount::kMaxLevel;
  a.AdvanceLevel();
  EXPECT_EQ(a.level, PlayerAccount::kMaxLevel);
  // Adding 1 to this value would overflow, so the level has to be compared with its cap before it
  // is raised. It comes down to the cap.
  a.level = INT32_MAX;  // set directly (the level select screen writes it too)
  a.AdvanceLevel();
  EXPECT_EQ(a.level, PlayerAccount::kMaxLevel);
  a.level = 3;
  a.AdvanceLevel();
  EXPECT_EQ(a.level, 4);

  // The next level at the top of the range saves the capped level, never a wrapped one.
  auto* gm = world().CreateObject("Manager")->AddComponent<game::GameManager>();
  engine::Prefs::SetString("save", R"({"level": 1000000, "coins": 1000000000})");
  gm->LoadGame();
  gm->NextLevel();
  // Nothing here calls SaveGame, so finding the account in the store shows that NextLevel saves it
  // by itself.
  auto saved = SaveLoad::LoadFromPreferences<PlayerAccount>("save");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->level, PlayerAccount::kMaxLevel);
  EXPECT_EQ(saved->coins, PlayerAccount::kMaxCoins);
}

}  // namespace
