/*
 * Reads and writes text files, either raw or with a length prefix, and keeps unreadable preference
 * values under a spare key. Failures come back as a LoadError, with one fixed value for a file
 * that is not there, so callers can tell a first run from a damaged save.
 */
#include "game/SaveLoad.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace game::SaveLoad {

using engine::LoadError;
using engine::Result;
namespace fs = std::filesystem;

LoadError NothingStored() { return {"", "", "nothing stored"}; }

// Compares with the fixed error value, so every real failure must carry a different path or text.
bool IsNothingStored(const LoadError& error) { return error == NothingStored(); }

std::string KeepAsideInPreferences(const std::string& key, const std::string& asideKey) {
  // Numbered like the preference file's own copies.
  std::string aside = asideKey;
  // Stops at the first free name: with "save.corrupt" and "save.corrupt.1" taken, the copy goes to
  // "save.corrupt.2". The original key is left in place.
  for (int n = 1; engine::Prefs::HasKey(aside); ++n) aside = asideKey + "." + std::to_string(n);
  engine::Prefs::SetString(aside, engine::Prefs::GetString(key));
  return aside;
}

namespace detail {

bool TryCreateFile(const std::string& path) {
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path() && !fs::is_directory(p.parent_path(), ec)) {
    fs::create_directories(p.parent_path(), ec);
    if (ec) {
      engine::Log::Error(engine::LogCategory::Game, "Cannot create the folder of ", path, ": ", ec.message());
      return false;
    }
  }
  // An existing file is left untouched and gives false without a log line.
  if (fs::exists(p, ec)) return false;
  std::ofstream f(p, std::ios::out | std::ios::binary);
  if (!f) {
    engine::Log::Error(engine::LogCategory::Game, "Cannot create ", path);
    return false;
  }
  return true;
}

Result<void> WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::out | std::ios::trunc | std::ios::binary);
  f << text;
  // Closing flushes the buffer, so a write that fails only then is still seen by the check below.
  f.close();
  if (!f) return LoadError{path, "", "cannot write the file"};
  return {};
}

Result<std::string> ReadText(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return NothingStored();
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  if (!f) return LoadError{path, "", "cannot read the file"};
  return s.str();
}

Result<void> WriteBinaryString(const std::string& path, const std::string& text) {
  // The length goes first in groups of 7 bits, lowest group first, with the high bit set while
  // more follow: 300 becomes 0xAC 0x02. The do loop makes an empty text still write one zero byte.
  std::string prefix;
  uint64_t n = text.size();
  do {
    uint8_t byte = n & 0x7F;
    n >>= 7;
    if (n) byte |= 0x80;
    prefix.push_back(static_cast<char>(byte));
  } while (n);
  std::ofstream f(path, std::ios::out | std::ios::trunc | std::ios::binary);
  f << prefix << text;
  f.close();
  if (!f) return LoadError{path, "", "cannot write the file"};
  return {};
}

Result<std::string> ReadBinaryString(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return NothingStored();
  auto fail = [&](const std::string& why) { return LoadError{path, "", why}; };
  uint64_t size = fs::file_size(path, ec);
  std::ifstream f(path, std::ios::binary);
  if (ec || !f) return fail("cannot read the file");
  uint64_t length = 0;
  int shift = 0;
  uint64_t prefixBytes = 0;
  for (;;) {
    // Kept as an int so that a 0xFF byte differs from EOF.
    int c = f.get();
    if (c == EOF) return fail("the length prefix is cut short");
    ++prefixBytes;
    length |= static_cast<uint64_t>(c & 0x7F) << shift;
    if (!(c & 0x80)) break;
    shift += 7;
    if (shift > 35) return fail("the length prefix is malformed");  // more than 5 groups: not a 32-bit length
  }
  // Checked before the string is allocated, so a damaged prefix cannot request a huge buffer.
  // Extra bytes after the text are accepted and ignored.
  if (length > size - prefixBytes) return fail("the length prefix says " + std::to_string(length) +
                                               " bytes, the file holds " + std::to_string(size - prefixBytes));
  std::string text(length, '\0');
  f.read(text.data(), static_cast<std::streamsize>(length));
  if (static_cast<uint64_t>(f.gcount()) != length) return fail("the file is cut short");
  return text;
}

}  // namespace detail
}  // namespace game::SaveLoad
