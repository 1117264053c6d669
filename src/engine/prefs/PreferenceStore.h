// The player's preferences: a small persistent key-value store of texts and ints that
// survives restarts and crashes (the saved account, settings).
//
//   auto store = std::make_unique<PreferenceStore>(PreferenceStore::DefaultDirectory());
//   store->SetInt("level", 3);               // on disk before SetInt returns
//   Prefs::Install(std::move(store));        // once at start-up
//   int level = Prefs::GetInt("level");      // 3, also after a restart
//
// File: DIRECTORY/prefs.json, one JSON object whose values are all strings. An int is kept as
// its decimal text, so every key simply holds a text and GetString reads any key:
//
//   {"level": "3", "save": "{\"coins\": 20}"}
//
// Reading also accepts JSON integers in the int range (a hand-edited file); any other value
// (bool, float, null, array, object) is dropped with one log line naming the file and key,
// and the whole file is first copied to the first free "prefs.json.corrupt[.N]" (one more
// line), so the next save, which no longer holds that key, loses nothing for good (when the
// copy fails, saves retry it and refuse to overwrite the file until it succeeds).
//
// Writing: every Set/Delete rewrites the whole file at once. They are rare (a level change,
// quitting), so the cost (about the size of all values; a few KB) does not matter, and
// nothing set is ever lost to a crash after the call. The write is atomic: a temporary
// file "prefs.json.tmp-XXXXXX" in the same folder is written, flushed to disk, renamed over
// prefs.json and the folder is flushed, so a crash or power loss leaves the old or the new
// content, never a mix. Leftover temporary files of a crashed write are never read; the next
// store opened on the folder removes them.
//
// Bad files never crash and never lose data: a prefs.json that cannot be read or parsed is
// reported in one log line, moved aside to "prefs.json.corrupt" (or "prefs.json.corrupt.N"
// when that name is taken) and the store starts empty. A failed write logs one line and keeps
// the values in memory.
//
// One process owns a folder at a time. Not thread-safe: use it from the main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
 public:
  /// Opens the store kept in directory (created on the first write when missing) and loads
  /// prefs.json from it; see the file comment for what happens to a bad file.
  explicit PreferenceStore(std::string directory);
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// SDL's per-user data folder for this game (on Linux ~/.local/share/splashrush/splashrush/),
  /// created by SDL; $HOME/.local/share/splashrush when SDL has none. Needs no SDL_Init.
  static std::string DefaultDirectory();

  bool HasKey(std::string_view key) const;
  /// The text under key (an int key gives its decimal text), or fallback when there is none.
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  /// The int under key, or fallback when there is none; a text that is not a whole int in
  /// range (e.g. "abc", "1.5", "99999999999") also gives fallback, with a warning.
  int GetInt(std::string_view key, int fallback = 0) const;

  /// Stores value under key and writes the file. Key and value must be valid UTF-8 (JSON
  /// holds nothing else): otherwise an error is logged and nothing changes.
  void SetString(std::string key, std::string value);
  void SetInt(std::string key, int value);
  /// Removes key (nothing when absent) and writes the file.
  void DeleteKey(std::string_view key);
  /// Removes every key and writes the (empty) file.
  void DeleteAll();

  /// Writes every value to prefs.json now, creating the folder and its parents when missing.
  /// On failure logs one line and returns false; the values stay in memory and the next
  /// write tries again. Also false when the file was replaced but the folder could not be
  /// flushed to disk (the new content may not survive a power loss).
  bool Save();

  const std::string& directory() const { return directory_; }
  /// DIRECTORY/prefs.json.
  const std::string& filePath() const { return filePath_; }

 private:
  void Load();
  void RemoveLeftoverTempFiles() const;
  /// Renames the unreadable prefs.json to a free "prefs.json.corrupt[.N]"; false when it cannot.
  bool MoveAsideUnreadable(std::string& movedTo, std::string& error) const;
  /// The first "prefs.json.corrupt[.N]" not taken (full path), or "" when all are.
  std::string FreeCorruptName() const;
  /// Writes text, the file as read, to a free corrupt name before keys dropped from it are
  /// lost; false with the reason when it cannot.
  bool CopyAsideWithDroppedKeys(const std::string& text, std::string& copiedTo, std::string& error) const;

  std::string directory_;
  std::string filePath_;
  std::map<std::string, std::string, std::less<>> values_;
  // An unreadable prefs.json that could not be moved aside is never overwritten: saves retry
  // the move first and fail while it does not succeed.
  bool unreadableFileInPlace_ = false;
  // Likewise the text of a file whose wrong-typed keys were dropped, while it could not be
  // copied aside: saves retry the copy first.
  std::string textWithDroppedKeys_;
};

/// The game's access point to the preferences: the same operations on one store installed
/// for the whole process. Without a store every call logs an error and does nothing (reads
/// give the fallback, HasKey false, Save false). Main thread only.
class Prefs {
 public:
  /// Makes store the one in use (nullptr removes it); the previous store is closed.
  static void Install(std::unique_ptr<PreferenceStore> store);
  /// The installed store or nullptr; valid until the next Install.
  static PreferenceStore* store();

  static bool HasKey(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  static int GetInt(std::string_view key, int fallback = 0);
  static void SetString(std::string key, std::string value);
  static void SetInt(std::string key, int value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();
};

}  // namespace engine
