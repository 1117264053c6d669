#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>     // open, O_* flags
#include <pwd.h>       // getpwuid: home folder when $HOME is unset
#include <unistd.h>    // read, write, fsync, close, unlink

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>      // rename
#include <cstdlib>     // getenv, mkostemp
#include <filesystem>
#include <system_error>

#include <SDL_error.h>       // SDL_GetError
#include <SDL_filesystem.h>  // SDL_GetPrefPath
#include <SDL_stdinc.h>      // SDL_free
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Result.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileName = "prefs.json";
constexpr std::string_view kTempPrefix = "prefs.json.tmp-";
constexpr std::string_view kCorruptName = "prefs.json.corrupt";

std::string ErrnoText(int err) { return std::generic_category().message(err); }

/// The whole file in text; 0, or the errno of the failure.
int ReadWholeFile(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  text.clear();
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;  // EISDIR lands here: open() accepts a folder
      ::close(fd);
      return err;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return 0;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

struct WriteResult {
  bool replaced = false;  // file holds text (durable only when error is empty too)
  std::string error;      // what failed, "" on success
};

/// Replaces file by text so that a crash at any point leaves either the old or the new
/// content.
WriteResult WriteFileAtomically(const std::string& directory, const std::string& file, std::string_view text) {
  // A unique temporary name rather than a fixed "prefs.json.tmp": a fixed name opened with
  // O_TRUNC could be truncated under a second writer that is about to rename it.
  std::string temp = (fs::path(directory) / (std::string(kTempPrefix) + "XXXXXX")).string();
  // mkostemp creates the file 0600: the preferences are the player's own.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return {false, "cannot create a temporary file in the folder (" + ErrnoText(errno) + ")"};

  auto fail = [&](const char* step, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return WriteResult{false, std::string(step) + " (" + ErrnoText(err) + ")"};
  };
  if (!WriteAll(fd, text)) return fail("cannot write the temporary file", errno);
  // Without this flush the rename can reach the disk before the data, and a power loss then
  // leaves an empty or partial prefs.json.
  if (::fsync(fd) != 0) return fail("cannot flush the temporary file", errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot close the temporary file", errno);
  if (std::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot rename the temporary file over it", errno);

  // The rename itself lives in the folder: flush it too, or a power loss can bring the old
  // file back after the game believed it saved.
  int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return {true, "cannot open the folder to flush it (" + ErrnoText(errno) + ")"};
  int synced = ::fsync(dir);
  int err = errno;
  ::close(dir);
  // Some file systems cannot flush a folder (EINVAL); the rename is then as durable as it gets.
  if (synced != 0 && err != EINVAL) return {true, "cannot flush the folder (" + ErrnoText(err) + ")"};
  return {true, ""};
}

/// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF): exactly what
/// nlohmann's dump accepts, checked up front because one bad value would fail every later save.
bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    unsigned char c = *p++;
    if (c < 0x80) continue;
    int more;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (end - p < more || *p < low || *p > high) return false;
    for (int i = 1; i < more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += more;
  }
  return true;
}

/// At most a short head of value, for log lines (values can be megabytes).
std::string Excerpt(std::string_view value) {
  constexpr size_t kMax = 40;
  if (value.size() <= kMax) return std::string(value);
  return std::string(value.substr(0, kMax)) + "...";
}

/// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string ParseMessage(const nlohmann::json::exception& e) {
  std::string what = e.what();
  auto tagEnd = what.find("] ");
  return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

/// The document of the preferences file at path: an empty object when there is none yet
/// (first run, or no folder yet: a file in its way is Save's error to report), or why it
/// cannot be used, the message completing "Preferences file PATH ...".
Result<nlohmann::json> ReadDocument(const std::string& path, std::string& text) {
  if (int err = ReadWholeFile(path, text); err == ENOENT || err == ENOTDIR) {
    return nlohmann::json::object();
  } else if (err != 0) {
    return LoadError{path, "", "cannot be read (" + ErrnoText(err) + ")"};
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return LoadError{path, "", "is malformed (" + ParseMessage(e) + ")"};
  }
  if (!doc.is_object()) return LoadError{path, "", std::string("holds a JSON ") + doc.type_name() + ", not an object"};
  return doc;
}

}  // namespace

PreferenceStore::PreferenceStore(std::string directory) : directory_(std::move(directory)) {
  if (directory_.empty()) {
    Log::Warning(LogCategory::Prefs, "Preferences: no folder given; using the current folder");
    directory_ = ".";
  }
  filePath_ = (fs::path(directory_) / kFileName).string();
  Load();
}

std::string PreferenceStore::DefaultDirectory() {
  if (char* path = SDL_GetPrefPath("splashrush", "splashrush")) {
    std::string directory(path);
    SDL_free(path);
    return directory;
  }
  std::string reason = SDL_GetError();
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) {
    home = user->pw_dir;
  } else {
    home = ".";
  }
  std::string directory = home + "/.local/share/splashrush";
  Log::Warning(LogCategory::Prefs, "No per-user data folder from SDL (", reason, "); preferences go to ", directory);
  return directory;
}

void PreferenceStore::RemoveLeftoverTempFiles() const {
  std::error_code ec;
  fs::directory_iterator it(directory_, ec), end;
  if (ec) return;  // no folder yet: nothing left over
  for (; it != end; it.increment(ec)) {
    if (ec) return;
    std::string name = it->path().filename().string();
    if (name.size() > kTempPrefix.size() && name.starts_with(kTempPrefix)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

std::string PreferenceStore::FreeCorruptName() const {
  // Never over an earlier corrupt file: that one holds someone's lost data too.
  for (int n = 0; n < 1000; ++n) {
    std::string name = std::string(kCorruptName) + (n == 0 ? "" : "." + std::to_string(n));
    std::string target = (fs::path(directory_) / name).string();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(target, ec))) return target;
  }
  return "";
}

bool PreferenceStore::MoveAsideUnreadable(std::string& movedTo, std::string& error) const {
  std::string target = FreeCorruptName();
  if (target.empty()) {
    error = "every name up to " + std::string(kCorruptName) + ".999 is taken";
    return false;
  }
  if (std::rename(filePath_.c_str(), target.c_str()) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  movedTo = target;
  return true;
}

bool PreferenceStore::CopyAsideWithDroppedKeys(const std::string& text, std::string& copiedTo, std::string& error) const {
  copiedTo = FreeCorruptName();
  WriteResult copy = copiedTo.empty() ? WriteResult{false, "every corrupt copy name is taken"}
                                      : WriteFileAtomically(directory_, copiedTo, text);
  error = copy.error;
  return copy.replaced;
}

void PreferenceStore::Load() {
  values_.clear();
  RemoveLeftoverTempFiles();

  std::string text;
  Result<nlohmann::json> doc = ReadDocument(filePath_, text);
  if (!doc) {
    const std::string& problem = doc.error().message;
    std::string movedTo, error;
    if (MoveAsideUnreadable(movedTo, error)) {
      Log::Error(LogCategory::Prefs, "Preferences file ", filePath_, " ", problem, "; it is kept as ", movedTo,
                 " and the preferences start empty");
    } else {
      unreadableFileInPlace_ = true;
      Log::Error(LogCategory::Prefs, "Preferences file ", filePath_, " ", problem, " and cannot be moved aside (",
                 error, "); the preferences start empty and the file is not overwritten");
    }
    return;
  }

  bool dropped = false;
  for (const auto& [key, value] : doc->items()) {
    if (value.is_string()) {
      values_.emplace(key, value.get<std::string>());
      continue;
    }
    if (value.is_number_unsigned() && value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)) {
      values_.emplace(key, std::to_string(value.get<uint64_t>()));
      continue;
    }
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() >= INT_MIN &&
        value.get<int64_t>() <= INT_MAX) {
      values_.emplace(key, std::to_string(value.get<int64_t>()));
      continue;
    }
    std::string type = value.is_number_integer() ? std::string("an integer outside the int range")
                                                 : std::string("a ") + value.type_name();
    Log::Error(LogCategory::Prefs, "Preferences file ", filePath_, ": key \"", key, "\" holds ", type,
               ", not a string; that key is dropped");
    dropped = true;
  }
  if (!dropped) return;
  std::string copiedTo, error;
  if (CopyAsideWithDroppedKeys(text, copiedTo, error)) {
    Log::Warning(LogCategory::Prefs, "Preferences file ", filePath_, " is kept whole as ", copiedTo,
                 " before the dropped keys are lost to the next save");
  } else {
    textWithDroppedKeys_ = std::move(text);
    Log::Error(LogCategory::Prefs, "Preferences file ", filePath_, " cannot be copied aside (", error,
               "); it is not overwritten until it can be");
  }
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string& text = it->second;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    Log::Warning(LogCategory::Prefs, "Preference \"", key, "\" holds \"", Excerpt(text), "\", not an int; using ",
                 fallback);
    return fallback;
  }
  return value;
}

void PreferenceStore::SetString(std::string key, std::string value) {
  if (!IsValidUtf8(key) || !IsValidUtf8(value)) {
    Log::Error(LogCategory::Prefs, "Preference \"", Excerpt(key), "\" not stored: its ",
               IsValidUtf8(key) ? "value" : "key", " is not valid UTF-8 text");
    return;
  }
  values_.insert_or_assign(std::move(key), std::move(value));
  Save();
}

void PreferenceStore::SetInt(std::string key, int value) { SetString(std::move(key), std::to_string(value)); }

void PreferenceStore::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  Save();
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  Save();
}

bool PreferenceStore::Save() {
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec || !fs::is_directory(directory_, ec)) {
    Log::Error(LogCategory::Prefs, "Cannot save preferences: the folder ", directory_, " cannot be created (",
               ec ? ec.message() : std::string("a file of that name is in the way"), ")");
    return false;
  }
  if (unreadableFileInPlace_) {
    std::string movedTo, error;
    if (!MoveAsideUnreadable(movedTo, error)) {
      Log::Error(LogCategory::Prefs, "Cannot save preferences: the unreadable ", filePath_,
                 " still cannot be moved aside (", error, ") and is not overwritten");
      return false;
    }
    unreadableFileInPlace_ = false;
    Log::Info(LogCategory::Prefs, "The unreadable preferences file is now kept as ", movedTo);
  }
  if (!textWithDroppedKeys_.empty()) {
    std::string copiedTo, error;
    if (!CopyAsideWithDroppedKeys(textWithDroppedKeys_, copiedTo, error)) {
      Log::Error(LogCategory::Prefs, "Cannot save preferences: ", filePath_, " with dropped keys still cannot be copied aside (",
                 error, ") and is not overwritten");
      return false;
    }
    textWithDroppedKeys_.clear();
    Log::Info(LogCategory::Prefs, "The preferences file with dropped keys is now kept as ", copiedTo);
  }

  std::string text;
  try {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    text = doc.dump(2) + "\n";
  } catch (const nlohmann::json::exception& e) {
    // SetString lets only valid UTF-8 in, so this is a bug; keep the old file rather than throw.
    Log::Error(LogCategory::Prefs, "Cannot save preferences to ", filePath_, ": ", ParseMessage(e));
    return false;
  }

  WriteResult result = WriteFileAtomically(directory_, filePath_, text);
  if (result.error.empty()) return true;
  if (result.replaced) {
    Log::Error(LogCategory::Prefs, "Preferences written to ", filePath_,
               ", but they may not survive a power loss: ", result.error);
  } else {
    Log::Error(LogCategory::Prefs, "Cannot save preferences to ", filePath_, ": ", result.error);
  }
  return false;
}

// ---- Prefs ----------------------------------------------------------------------------------

namespace {

std::unique_ptr<PreferenceStore>& InstalledStore() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}

/// The installed store, or nullptr after logging that call (e.g. "GetInt(\"level\")") has none.
PreferenceStore* StoreFor(std::string_view call, std::string_view key, std::string_view outcome) {
  PreferenceStore* store = InstalledStore().get();
  if (!store) {
    Log::Error(LogCategory::Prefs, "Prefs.", call, "(\"", Excerpt(key), "\"): no preference store is installed; ",
               outcome);
  }
  return store;
}

}  // namespace

void Prefs::Install(std::unique_ptr<PreferenceStore> store) { InstalledStore() = std::move(store); }

PreferenceStore* Prefs::store() { return InstalledStore().get(); }

bool Prefs::HasKey(std::string_view key) {
  PreferenceStore* s = StoreFor("HasKey", key, "answering false");
  return s && s->HasKey(key);
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  PreferenceStore* s = StoreFor("GetString", key, "using the fallback");
  return s ? s->GetString(key, fallback) : std::string(fallback);
}

int Prefs::GetInt(std::string_view key, int fallback) {
  PreferenceStore* s = StoreFor("GetInt", key, "using the fallback");
  return s ? s->GetInt(key, fallback) : fallback;
}

void Prefs::SetString(std::string key, std::string value) {
  if (PreferenceStore* s = StoreFor("SetString", key, "nothing is stored")) s->SetString(std::move(key), std::move(value));
}

void Prefs::SetInt(std::string key, int value) {
  if (PreferenceStore* s = StoreFor("SetInt", key, "nothing is stored")) s->SetInt(std::move(key), value);
}

void Prefs::DeleteKey(std::string_view key) {
  if (PreferenceStore* s = StoreFor("DeleteKey", key, "nothing is deleted")) s->DeleteKey(key);
}

void Prefs::DeleteAll() {
  if (PreferenceStore* s = InstalledStore().get()) {
    s->DeleteAll();
  } else {
    Log::Error(LogCategory::Prefs, "Prefs.DeleteAll(): no preference store is installed; nothing is deleted");
  }
}

bool Prefs::Save() {
  if (PreferenceStore* s = InstalledStore().get()) return s->Save();
  Log::Error(LogCategory::Prefs, "Prefs.Save(): no preference store is installed; nothing is saved");
  return false;
}

}  // namespace engine
