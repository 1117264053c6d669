/*
 * Maps asset names to files inside one data folder and finds that folder by default. Resolve
 * screens the name's text, joins folder, name and extension under the root, then compares
 * link-free paths, so a link that the text check cannot see is caught on disk. Failures come back
 * as a LoadError built with DisplayName's short form of the file.
 */
#include "engine/data/DataPaths.h"

#include <unistd.h>

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

bool DataPaths::IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  for (char ch : name) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
              ch == '-' || ch == '.' || ch == ' ' || ch == '/';
    if (!ok) return false;
  }
  size_t start = 0;
  // A segment ends at the next slash or at the end of the name. For "a/b" start goes 0, 2, 4 and
  // the loop stops; "a//b" yields an empty segment and is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view seg = name.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string DataPaths::DisplayName(std::string_view folder, std::string_view name, std::string_view extension) {
  std::string s(folder);
  if (!s.empty()) s += '/';
  s += name;
  s += extension;
  return s;
}

Result<fs::path> DataPaths::Resolve(std::string_view folder, std::string_view name, std::string_view extension) const {
  auto fail = [](std::string why) -> Result<fs::path> { return LoadError{"", "", std::move(why)}; };
  if (!IsSafeName(name)) return fail("\"" + std::string(name) + "\" is not a valid asset name");
  fs::path file = root_ / fs::path(std::string(folder)) / fs::path(std::string(name) + std::string(extension));
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return fail("no file " + DisplayName(folder, name, extension));
  // Links may not lead outside the data folder.
  fs::path real = fs::canonical(file, ec);
  fs::path base = fs::canonical(root_, ec);
  if (ec) return fail("cannot resolve " + DisplayName(folder, name, extension));
  // With base /data, /data/templates/P.json gives "templates/P.json", while /other/P.json gives
  // "../other/P.json" and is refused by its first element.
  auto rel = real.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return fail(DisplayName(folder, name, extension) + " leads outside the data folder");
  return real;
}

fs::path DataPaths::DefaultRoot() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /app/build/bin/game this tries /app/build/bin/data, /app/build/data, then /app/data.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (fs::is_regular_file(dir / "data" / "project.json", ec)) return dir / "data";
    }
  }
#ifdef SPLASHRUSH_SOURCE_DATA_DIR
  return SPLASHRUSH_SOURCE_DATA_DIR;
#else
  return "data";
#endif
}

}  // namespace engine
