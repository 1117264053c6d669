// The preference store: values survive a restart, bad files are kept aside, failed writes are
// reported, and a crash in the middle of a write never leaves a torn file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> TempFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.json.tmp-")) names.push_back(name);
  }
  return names;
}

/// A fresh folder per test (removed afterwards) and the log lines written meanwhile.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    Log::SetStderr(false);
    sink_ = Log::AddSink([this](LogLevel level, std::string_view line) { lines_.emplace_back(level, line); });
  }
  void TearDown() override {
    Prefs::Install(nullptr);  // no store of a removed folder left behind for other tests
    Log::RemoveSink(sink_);
    Log::SetStderr(true);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  /// Log lines of level that contain every one of parts.
  std::vector<std::string> Lines(LogLevel level, std::initializer_list<std::string_view> parts = {}) const {
    std::vector<std::string> found;
    for (const auto& [lineLevel, text] : lines_) {
      bool all = lineLevel == level;
      for (std::string_view p : parts) all = all && text.find(p) != std::string::npos;
      if (all) found.push_back(text);
    }
    return found;
  }

  fs::path folder_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
  int sink_ = 0;
};

TEST_F(PreferenceStoreTest, ValuesSurviveIntoANewStoreInstance) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"empty", ""},
      {"plain", "hello"},
      {"unicode", "Ünïcødé ✓ 🎨"},
      {"escapes", "quote \" backslash \\ newline \n tab \t control \x01 end"},
      {"", "an empty key is a key too"},
      {"key with \"quotes\" and\nnewline", "x"},
      {"large", std::string(100000, 'z')},
      {"save", R"({"level": 4, "coins": 120})"},
  };
  const std::vector<std::pair<std::string, int>> ints = {
      {"zero", 0}, {"negative", -1}, {"min", INT_MIN}, {"max", INT_MAX}, {"level", 7}};
  // A folder that does not exist yet, parents included: the first write creates it.
  const fs::path folder = folder_ / "a" / "b" / "c";
  {
    PreferenceStore store(folder.string());
    store.SetString("plain", "overwritten below");
    for (const auto& [key, value] : texts) store.SetString(key, value);
    for (const auto& [key, value] : ints) store.SetInt(key, value);
  }
  EXPECT_TRUE(Lines(LogLevel::Error).empty()) << Lines(LogLevel::Error).front();

  PreferenceStore reopened(folder.string());
  for (const auto& [key, value] : texts) {
    EXPECT_TRUE(reopened.HasKey(key)) << key;
    EXPECT_EQ(reopened.GetString(key, "fallback"), value) << key;
  }
  for (const auto& [key, value] : ints) {
    EXPECT_EQ(reopened.GetInt(key, 12345), value) << key;
    EXPECT_EQ(reopened.GetString(key), std::to_string(value)) << key;
  }

  // The file itself, as other tools read it: one object of strings, ints as decimal text.
  nlohmann::json doc = nlohmann::json::parse(ReadFile(folder / "prefs.json"));
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc.size(), texts.size() + ints.size());
  for (const auto& [key, value] : doc.items()) EXPECT_TRUE(value.is_string()) << key;
  EXPECT_EQ(doc["min"], "-2147483648");
  EXPECT_EQ(doc["unicode"], "Ünïcødé ✓ 🎨");
  EXPECT_TRUE(TempFilesIn(folder).empty());
}

TEST_F(PreferenceStoreTest, HasKeyDeleteKeyAndDeleteAllPersist) {
  {
    PreferenceStore store(folder_.string());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetString("a", "none"), "none");
    EXPECT_EQ(store.GetInt("a", -5), -5);
    store.SetString("a", "1");
    store.SetInt("b", 2);
    store.SetString("c", "3");
    store.DeleteKey("b");
    store.DeleteKey("never set");
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("b", 99), 99);
  }
  {
    PreferenceStore store(folder_.string());
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
  }
  PreferenceStore store(folder_.string());
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(folder_ / "prefs.json")), nlohmann::json::object());
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

TEST_F(PreferenceStoreTest, GetIntOfATextThatIsNoIntGivesTheFallbackAndAWarning) {
  PreferenceStore store(folder_.string());
  const std::vector<std::string> notInts = {"abc", "1.5", "99999999999", "-2147483649", "", " 7", "7 ", "+7", "0x10"};
  for (const std::string& text : notInts) {
    lines_.clear();
    store.SetString("k", text);
    EXPECT_EQ(store.GetInt("k", 42), 42) << '"' << text << '"';
    EXPECT_EQ(Lines(LogLevel::Warning, {"\"k\""}).size(), 1u) << '"' << text << '"';
  }
  store.SetString("k", "-12");
  EXPECT_EQ(store.GetInt("k", 42), -12);
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsRefusedAndTheStoreKeepsWorking) {
  PreferenceStore store(folder_.string());
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"stray bytes", "bad \xff\xfe bytes"},
      {"cut short", "\xf0\x9f\x8e"},
      {"overlong slash", "\xc0\xaf"},
      {"overlong three bytes", "\xe0\x80\xaf"},
      {"surrogate", "\xed\xa0\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80"},
      {"lone continuation", "\x80"},
  };
  store.SetString("name", "before");
  for (const auto& [what, text] : refused) {
    SCOPED_TRACE(what);
    lines_.clear();
    store.SetString("name", text);
    store.SetString("key " + text, "x");
    EXPECT_EQ(Lines(LogLevel::Error, {"UTF-8"}).size(), 2u);
    EXPECT_EQ(store.GetString("name"), "before");
    EXPECT_FALSE(store.HasKey("key " + text));
  }
  // The edges of what is valid are stored, and a refused value has not poisoned the writes.
  const std::vector<std::string> accepted = {"\x7f", "\xc2\x80", "\xed\x9f\xbf", "\xee\x80\x80", "\xef\xbf\xbf",
                                             "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf"};
  for (size_t i = 0; i < accepted.size(); ++i) store.SetString("ok" + std::to_string(i), accepted[i]);
  EXPECT_TRUE(store.Save());
  PreferenceStore reopened(folder_.string());
  EXPECT_EQ(reopened.GetString("name"), "before");
  for (size_t i = 0; i < accepted.size(); ++i) EXPECT_EQ(reopened.GetString("ok" + std::to_string(i)), accepted[i]) << i;
}

TEST_F(PreferenceStoreTest, AMalformedFileIsKeptAsCorruptAndTheStoreStartsEmpty) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cut short", R"({"level": "3", "coi)"},
      {"empty", ""},
      {"an array", R"(["level", "3"])"},
      {"a string", R"("level")"},
      {"trailing comma", R"({"level": "3",})"},
      {"binary garbage", std::string("\x00\xff\xfe\x01", 4)},
      {"not UTF-8 inside a string", "{\"name\": \"\xff\"}"},
  };
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    lines_.clear();
    const fs::path folder = folder_ / what;
    fs::create_directories(folder);
    WriteFile(folder / "prefs.json", content);

    PreferenceStore store(folder.string());
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_FALSE(store.HasKey("name"));
    const std::string file = (folder / "prefs.json").string();
    ASSERT_EQ(Lines(LogLevel::Error).size(), 1u);
    EXPECT_EQ(Lines(LogLevel::Error, {file, "prefs.json.corrupt"}).size(), 1u) << Lines(LogLevel::Error).front();
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt"), content);

    // Usable at once, and the kept file is left alone by later writes.
    store.SetInt("level", 1);
    EXPECT_EQ(PreferenceStore(folder.string()).GetInt("level"), 1);
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt"), content);
  }
}

TEST_F(PreferenceStoreTest, ASecondBadFileNeverReplacesTheFirstKeptOne) {
  WriteFile(folder_ / "prefs.json", "first {");
  PreferenceStore(folder_.string()).SetString("k", "v");
  WriteFile(folder_ / "prefs.json", "second {");
  PreferenceStore store(folder_.string());
  EXPECT_FALSE(store.HasKey("k"));
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt"), "first {");
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt.1"), "second {");
  EXPECT_EQ(Lines(LogLevel::Error, {"prefs.json.corrupt.1"}).size(), 1u);
}

TEST_F(PreferenceStoreTest, AnUnreadableFileIsMovedAsideWhole) {
  // A folder where the file should be: opening works, reading fails.
  fs::create_directories(folder_ / "prefs.json");
  WriteFile(folder_ / "prefs.json" / "inside.txt", "keep me");

  PreferenceStore store(folder_.string());
  EXPECT_EQ(Lines(LogLevel::Error, {"cannot be read", "prefs.json.corrupt"}).size(), 1u);
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt" / "inside.txt"), "keep me");
  store.SetString("k", "v");
  EXPECT_EQ(PreferenceStore(folder_.string()).GetString("k"), "v");
}

TEST_F(PreferenceStoreTest, ABadFileThatCannotBeMovedAsideIsNeverOverwritten) {
  WriteFile(folder_ / "prefs.json.corrupt", "older loss");
  for (int n = 1; n < 1000; ++n) WriteFile(folder_ / ("prefs.json.corrupt." + std::to_string(n)), "");
  WriteFile(folder_ / "prefs.json", "{ bad");

  PreferenceStore store(folder_.string());
  EXPECT_EQ(Lines(LogLevel::Error, {"cannot be moved aside"}).size(), 1u);
  lines_.clear();
  store.SetString("k", "v");
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(Lines(LogLevel::Error, {"not overwritten"}).size(), 2u);
  EXPECT_EQ(ReadFile(folder_ / "prefs.json"), "{ bad");
  EXPECT_EQ(store.GetString("k"), "v");

  // Once a name is free the next save moves the file there and writes.
  fs::remove(folder_ / "prefs.json.corrupt.500");
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt.500"), "{ bad");
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt"), "older loss");
  EXPECT_EQ(PreferenceStore(folder_.string()).GetString("k"), "v");
}

TEST_F(PreferenceStoreTest, ValuesOfTheWrongTypeAreDroppedAndTheOthersKept) {
  const std::string original = R"({
    "name": "Ada", "level": 3, "negative": -4,
    "flag": true, "ratio": 1.5, "none": null, "list": [1], "object": {"a": "b"},
    "huge": 99999999999, "tiny": -99999999999
  })";
  WriteFile(folder_ / "prefs.json", original);
  PreferenceStore store(folder_.string());
  EXPECT_EQ(store.GetString("name"), "Ada");
  EXPECT_EQ(store.GetInt("level"), 3);
  EXPECT_EQ(store.GetInt("negative"), -4);
  const std::string file = (folder_ / "prefs.json").string();
  for (const char* key : {"flag", "ratio", "none", "list", "object", "huge", "tiny"}) {
    EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_EQ(Lines(LogLevel::Error, {file, std::string("\"") + key + "\""}).size(), 1u) << key;
  }
  EXPECT_EQ(Lines(LogLevel::Error).size(), 7u);
  // The dropped values are kept aside whole, in one copy named in one line, before a save
  // could lose them.
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt"), original);
  EXPECT_EQ(Lines(LogLevel::Warning, {"prefs.json.corrupt"}).size(), 1u);
  store.SetString("name", "Bea");
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt"), original);
}

TEST_F(PreferenceStoreTest, AWrongTypedSaveIsKeptBesideEarlierCopies) {
  const std::string original = R"({"save": {"level": 7, "coins": 40}, "name": "Ada"})";
  WriteFile(folder_ / "prefs.json.corrupt", "an earlier loss");
  WriteFile(folder_ / "prefs.json", original);
  {
    PreferenceStore store(folder_.string());
    EXPECT_FALSE(store.HasKey("save"));
    store.SetString("save", R"({"level": 0, "coins": 0})");  // a new account overwrites the file
  }
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt"), "an earlier loss");
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt.1"), original);
  // A clean file copies nothing.
  PreferenceStore again(folder_.string());
  EXPECT_FALSE(fs::exists(folder_ / "prefs.json.corrupt.2"));
}

TEST_F(PreferenceStoreTest, AFileWithDroppedKeysIsNotOverwrittenUntilItIsCopiedAside) {
  const std::string original = R"({"save": [1, 2], "name": "Ada"})";
  WriteFile(folder_ / "prefs.json", original);
  // Every corrupt copy name is taken, so the copy cannot be made.
  for (int n = 0; n < 1000; ++n)
    WriteFile(folder_ / ("prefs.json.corrupt" + (n ? "." + std::to_string(n) : std::string())), "earlier");
  PreferenceStore store(folder_.string());
  EXPECT_EQ(Lines(LogLevel::Error, {"cannot be copied aside"}).size(), 1u);
  store.SetString("name", "Bea");
  EXPECT_EQ(ReadFile(folder_ / "prefs.json"), original);
  EXPECT_EQ(store.GetString("name"), "Bea");  // kept in memory meanwhile

  fs::remove(folder_ / "prefs.json.corrupt.500");
  store.SetString("name", "Cy");
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt.500"), original);
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt"), "earlier");
  EXPECT_EQ(PreferenceStore(folder_.string()).GetString("name"), "Cy");
}

TEST_F(PreferenceStoreTest, AFolderThatCannotBeWrittenFailsTheSaveAndKeepsTheValues) {
  WriteFile(folder_ / "a file", "not a folder");
  std::vector<std::pair<const char*, fs::path>> cases = {
      {"the folder is a file", folder_ / "a file"},
      {"a parent is a file", folder_ / "a file" / "prefs"},
  };
  if (::geteuid() != 0) {  // root writes into read-only folders anyway
    fs::create_directories(folder_ / "read-only");
    fs::permissions(folder_ / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    cases.emplace_back("the folder is read-only", folder_ / "read-only");
  }
  for (const auto& [what, folder] : cases) {
    SCOPED_TRACE(what);
    lines_.clear();
    PreferenceStore store(folder.string());
    EXPECT_TRUE(Lines(LogLevel::Error).empty());  // nothing to read is no error yet
    store.SetString("name", "Ada");
    store.SetInt("level", 3);
    EXPECT_EQ(Lines(LogLevel::Error, {folder.string()}).size(), 2u);  // one line per failed write

    lines_.clear();
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(Lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(Lines(LogLevel::Error).front().find(folder.string()), std::string::npos);
    EXPECT_EQ(store.GetString("name"), "Ada");
    EXPECT_EQ(store.GetInt("level"), 3);
  }
  std::error_code ec;  // let TearDown remove it
  fs::permissions(folder_ / "read-only", fs::perms::owner_all, fs::perm_options::replace, ec);
}

TEST_F(PreferenceStoreTest, LeftoverTempFilesAreNeverReadAndGetRemoved) {
  // What a write killed before its rename leaves: a complete newer file and a torn one.
  WriteFile(folder_ / "prefs.json", R"({"k": "stored"})");
  WriteFile(folder_ / "prefs.json.tmp-Ab12Cd", R"({"k": "never renamed"})");
  WriteFile(folder_ / "prefs.json.tmp-Xy98Zw", R"({"k": "tor)");
  WriteFile(folder_ / "prefs.json.corrupt", "kept");
  WriteFile(folder_ / "notes.txt", "not ours");

  PreferenceStore store(folder_.string());
  EXPECT_EQ(store.GetString("k"), "stored");
  EXPECT_TRUE(TempFilesIn(folder_).empty());
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt"), "kept");
  EXPECT_EQ(ReadFile(folder_ / "notes.txt"), "not ours");
  EXPECT_TRUE(Lines(LogLevel::Error).empty());

  // A temp file alone is no store either.
  fs::remove(folder_ / "prefs.json");
  WriteFile(folder_ / "prefs.json.tmp-Qw34Er", R"({"k": "never renamed"})");
  EXPECT_FALSE(PreferenceStore(folder_.string()).HasKey("k"));
}

// ---- A real crash in the middle of a write ---------------------------------------------------

constexpr size_t kPayloadBytes = 1 << 20;

/// Version v's value: "v:" and then 1 MB of 'a' (even v) or 'b' (odd v), so that a file
/// mixing two versions shows in the letters even when it still parses.
std::string Payload(int version) {
  return std::to_string(version) + ":" + std::string(kPayloadBytes, version % 2 ? 'b' : 'a');
}

/// The version of a complete payload, or nullopt for anything else.
std::optional<int> VersionOf(const std::string& value) {
  auto colon = value.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  int version = std::atoi(value.substr(0, colon).c_str());
  if (version <= 0 || value != Payload(version)) return std::nullopt;
  return version;
}

/// The child: saves ever newer versions until it is killed, one byte on done per save.
[[noreturn]] void WriteVersionsForever(const std::string& folder, int done) {
  Log::AddSink([](LogLevel level, std::string_view) {
    if (level == LogLevel::Error) ::_exit(2);  // a failed save: the parent reports the exit
  });
  PreferenceStore store(folder);
  int version = store.HasKey("payload") ? VersionOf(store.GetString("payload")).value_or(-1000) : 0;
  if (version < 0) ::_exit(3);
  for (;;) {
    store.SetString("payload", Payload(++version));
    if (::write(done, "s", 1) != 1) ::_exit(4);
  }
}

/// Waits for one byte on fd; false when the writer ended or nothing came in time.
bool WaitForOneByte(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 60000) != 1) return false;
  char c;
  return ::read(fd, &c, 1) == 1;
}

/// Reads the inotify events of the folder; with wait, until a file in it is opened (a save
/// begins). False when none came in time.
bool NextFileOpen(int inotifyFd, bool wait) {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    if (wait) {
      pollfd p{inotifyFd, POLLIN, 0};
      if (::poll(&p, 1, 60000) != 1) return false;
    }
    ssize_t n = ::read(inotifyFd, buffer, sizeof buffer);
    if (n <= 0) return false;  // drained (non-blocking)
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (wait && event->len > 0) return true;  // len 0: the folder itself (the folder flush)
      at += sizeof(inotify_event) + event->len;
    }
  }
}

TEST_F(PreferenceStoreTest, AKillInTheMiddleOfAWriteLeavesOneCompleteVersion) {
  const std::string folder = folder_.string();
  int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(opens, 0);
  ASSERT_GE(::inotify_add_watch(opens, folder.c_str(), IN_OPEN), 0);

  std::mt19937 random(20240601);
  // Odd rounds kill at any moment of the save loop; even rounds just after a save opened its
  // file, where a torn file would be (a 1 MB write and its flush take about 2 ms here).
  std::uniform_int_distribution<int> anyMoment(0, 15000), justAfterOpen(0, 400);  // microseconds
  int lastVersion = 0;
  int killsDuringAWrite = 0;
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      ::close(opens);
      WriteVersionsForever(folder, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Every round saves at least once before its kill, so the versions must move on.
    bool saved = WaitForOneByte(pipeFds[0]);
    if (saved && round % 2 == 0) {
      NextFileOpen(opens, /*wait=*/false);
      saved = NextFileOpen(opens, /*wait=*/true);
      std::this_thread::sleep_for(std::chrono::microseconds(justAfterOpen(random)));
    } else if (saved) {
      std::this_thread::sleep_for(std::chrono::microseconds(anyMoment(random)));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(saved) << "the writer saved nothing (exit status " << status << ")";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;
    if (!TempFilesIn(folder_).empty()) ++killsDuringAWrite;

    // The file alone, read without the store: one whole version, never older than the last.
    nlohmann::json doc = nlohmann::json::parse(ReadFile(folder_ / "prefs.json"), nullptr, false);
    ASSERT_TRUE(doc.is_object()) << "prefs.json does not parse";
    ASSERT_TRUE(doc.contains("payload") && doc["payload"].is_string());
    const std::string value = doc["payload"].get<std::string>();
    std::optional<int> version = VersionOf(value);
    ASSERT_TRUE(version.has_value()) << "a torn or mixed value starting " << value.substr(0, 20);
    EXPECT_GE(*version, lastVersion);
    lastVersion = *version;

    // What the next start sees: that same version, with the leftovers gone.
    PreferenceStore store(folder);
    EXPECT_EQ(store.GetString("payload"), value);
    EXPECT_TRUE(TempFilesIn(folder_).empty());
    EXPECT_FALSE(fs::exists(folder_ / "prefs.json.corrupt"));
  }
  ::close(opens);
  EXPECT_GE(lastVersion, kRounds);  // each round completed a save before its kill
  RecordProperty("kills_during_a_write", killsDuringAWrite);
  EXPECT_TRUE(Lines(LogLevel::Error).empty()) << Lines(LogLevel::Error).front();
}

// ---- The process-wide access point -----------------------------------------------------------

TEST_F(PreferenceStoreTest, PrefsWithoutAStoreLogsAndFallsBack) {
  Prefs::Install(nullptr);
  EXPECT_EQ(Prefs::store(), nullptr);
  EXPECT_FALSE(Prefs::HasKey("level"));
  EXPECT_EQ(Prefs::GetString("name", "fallback"), "fallback");
  EXPECT_EQ(Prefs::GetInt("level", 8), 8);
  Prefs::SetString("name", "Ada");
  Prefs::SetInt("level", 3);
  Prefs::DeleteKey("level");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(Lines(LogLevel::Error, {"no preference store is installed"}).size(), 8u);
  EXPECT_EQ(Lines(LogLevel::Error, {"Prefs.SetInt(\"level\")"}).size(), 1u);
}

TEST_F(PreferenceStoreTest, PrefsActsOnTheInstalledStore) {
  Prefs::Install(std::make_unique<PreferenceStore>(folder_.string()));
  ASSERT_NE(Prefs::store(), nullptr);
  Prefs::SetString("name", "Ada");
  Prefs::SetInt("level", 3);
  Prefs::SetInt("coins", 10);
  Prefs::DeleteKey("coins");
  EXPECT_TRUE(Prefs::HasKey("name"));
  EXPECT_EQ(Prefs::GetString("name"), "Ada");
  EXPECT_EQ(Prefs::GetInt("level"), 3);
  EXPECT_FALSE(Prefs::HasKey("coins"));
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(Prefs::store()->GetInt("level"), 3);

  // A second installed store replaces the first; the values are on disk already.
  Prefs::Install(std::make_unique<PreferenceStore>(folder_.string()));
  EXPECT_EQ(Prefs::GetString("name"), "Ada");
  Prefs::DeleteAll();
  EXPECT_FALSE(PreferenceStore(folder_.string()).HasKey("name"));
  Prefs::Install(nullptr);
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

// ---- The default folder -----------------------------------------------------------------------

/// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(PreferenceStoreTest, DefaultDirectoryIsSdlsPerUserFolderElseUnderHome) {
  {
    ScopedEnv data("XDG_DATA_HOME", (folder_ / "data").string());
    std::string dir = PreferenceStore::DefaultDirectory();
    EXPECT_TRUE(dir.starts_with((folder_ / "data").string())) << dir;
    EXPECT_NE(dir.find("splashrush"), std::string::npos) << dir;
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
  }
  {
    // SDL cannot create its folder under a file, and gives none.
    WriteFile(folder_ / "a file", "");
    ScopedEnv data("XDG_DATA_HOME", (folder_ / "a file").string());
    ScopedEnv home("HOME", (folder_ / "home").string());
    EXPECT_EQ(PreferenceStore::DefaultDirectory(), (folder_ / "home" / ".local/share/splashrush").string());
    EXPECT_EQ(Lines(LogLevel::Warning, {"per-user data folder"}).size(), 1u);
  }
}

}  // namespace
