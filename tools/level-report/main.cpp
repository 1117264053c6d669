// level-report: plays each level of the campaign headless, once with the autoplayer and once
// idle, prints one row per level (duration, kills, coins, pickups, traps, painted fraction,
// seconds to the first target and the longest stretch without one, the mechanics used) and
// the mechanics of the whole list, and exits 1 when a level fails a check:
//   - the autoplayer wins it and an idle player loses it (always checked);
//   - with --campaign: it lasts 40–75 s, shows its first target within 5 s, and never goes
//     more than 8 s without one; the list holds at least 20 levels in blocks of five closed by
//     a boss level, each block kills more on average than the one before, and the list puts
//     every mechanic of --require to use.
//
//   level-report --binary build-test/src/app/splashrush [--data DIR] [--campaign]
//                [--jobs N] [--require a,b,...]
//
// Exit 0: every check held; 1: a level failed one (listed); 2: bad arguments or a run that
// could not be read.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Options {
  std::string binary;
  fs::path data = "data";
  bool campaign = false;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::string> required;
};

// The campaign's aims for one level.
constexpr double kMinSeconds = 40, kMaxSeconds = 75, kFirstTargetSeconds = 5, kQuietSeconds = 8;
// And for the list: its length, and the block of levels a boss level closes.
constexpr size_t kMinLevels = 20, kBlock = 5;

struct Run {
  json line;          // the level's result line, or null
  std::string error;  // why there is none
};

struct Level {
  int index = 0;
  std::string scene, type;  // type: the list's LevelType ("Boss", ...)
  Run played, idle;
};

struct ListEntry {
  std::string scene, type;
};

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// One headless run of level index with a fresh account; its first result line.
Run Play(const Options& o, int index, const std::string& mode) {
  const fs::path prefs = fs::temp_directory_path() / ("level-report-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(index) + "-" + mode);
  fs::create_directories(prefs);
  const std::string command = Quote(o.binary) + " --data " + Quote(o.data.string()) + " --headless --autoplay " + mode +
                              " --levels 1 --level " + std::to_string(index) + " --prefs " + Quote(prefs.string()) +
                              " 2>/dev/null";
  Run run;
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    const int status = ::pclose(p);
    if (status != 0) run.error = "exit status " + std::to_string(status);
  } else {
    run.error = "could not start " + o.binary;
  }
  std::error_code ec;
  fs::remove_all(prefs, ec);
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    json j = json::parse(l, nullptr, false);
    if (j.is_object() && j.contains("result")) {
      run.line = std::move(j);
      run.error.clear();
      break;
    }
  }
  if (run.line.is_null() && run.error.empty()) run.error = "no result line";
  return run;
}

std::vector<ListEntry> LevelList(const fs::path& data) {
  std::ifstream in(data / "scenes" / "Startup.json");
  json startup = json::parse(in, nullptr, false, /*ignore_comments=*/true);
  std::vector<ListEntry> entries;
  if (!startup.is_object()) return entries;
  for (const json& object : startup.value("objects", json::array()))
    for (const json& component : object.value("components", json::array()))
      if (component.value("type", "") == "GameManager")
        for (const json& level : component.value("levels", json::array()))
          if (level.is_object()) entries.push_back({level.value("Name", ""), level.value("LevelType", "")});
  return entries;
}

double Number(const json& line, const char* key) { return line.is_object() ? line.value(key, 0.0) : 0.0; }

// What is wrong with one level; empty when nothing is.
std::vector<std::string> Problems(const Level& l, bool campaign) {
  std::vector<std::string> problems;
  if (!l.played.error.empty()) problems.push_back("autoplay run: " + l.played.error);
  if (!l.idle.error.empty()) problems.push_back("idle run: " + l.idle.error);
  if (!problems.empty()) return problems;
  if (l.played.line.value("result", "") != "win") problems.push_back("the autoplayer does not win it");
  if (l.idle.line.value("result", "") != "lose") problems.push_back("an idle player does not lose it");
  if (!campaign) return problems;
  const double seconds = Number(l.played.line, "seconds");
  if (seconds < kMinSeconds || seconds > kMaxSeconds)
    problems.push_back("lasts " + std::to_string(int(seconds)) + " s, not 40–75 s");
  if (Number(l.played.line, "first_target") > kFirstTargetSeconds) problems.push_back("first target after 5 s");
  if (Number(l.played.line, "quiet_max") > kQuietSeconds)
    problems.push_back("over 8 s without a target (" + std::to_string(int(Number(l.played.line, "quiet_max"))) + " s)");
  return problems;
}

// What is wrong with the list as a campaign: its length, where its boss levels stand, and
// whether each block of five is harder (more kills on average) than the one before.
std::vector<std::string> ListProblems(const std::vector<Level>& levels) {
  std::vector<std::string> problems;
  if (levels.size() < kMinLevels)
    problems.push_back("the list holds " + std::to_string(levels.size()) + " levels, fewer than " +
                       std::to_string(kMinLevels));
  double previousMean = -1;
  for (size_t start = 0; start + kBlock <= levels.size(); start += kBlock) {
    const Level& closing = levels[start + kBlock - 1];
    if (closing.type != "Boss")
      problems.push_back(closing.scene + " closes a block of five but is not a Boss level");
    double kills = 0;
    for (size_t i = start; i < start + kBlock; ++i) kills += Number(levels[i].played.line, "kills");
    const double mean = kills / kBlock;
    if (mean <= previousMean)
      problems.push_back("levels " + std::to_string(start) + "–" + std::to_string(start + kBlock - 1) +
                         " kill no more on average than the block before");
    previousMean = mean;
  }
  return problems;
}

void PrintRow(const Level& l) {
  const json& p = l.played.line;
  std::printf("%3d %-10s %-5s %-5s %6.1f %5d %5d %5d %5d %6.3f %6.1f %6.1f  ", l.index, l.scene.c_str(),
              p.is_object() ? p.value("result", "?").c_str() : "-",
              l.idle.line.is_object() ? l.idle.line.value("result", "?").c_str() : "-", Number(p, "seconds"),
              int(Number(p, "kills")), int(Number(p, "coins")), int(Number(p, "pickups")), int(Number(p, "traps")),
              Number(p, "painted"), Number(p, "first_target"), Number(p, "quiet_max"));
  if (p.is_object())
    for (const json& m : p.value("mechanics", json::array())) std::printf("%s ", m.get<std::string>().c_str());
  std::printf("\n");
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--binary" && hasValue) o.binary = argv[++i];
    else if (a == "--data" && hasValue) o.data = argv[++i];
    else if (a == "--campaign") o.campaign = true;
    else if (a == "--jobs" && hasValue) o.jobs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--require" && hasValue) {
      std::stringstream list(argv[++i]);
      for (std::string m; std::getline(list, m, ',');)
        if (!m.empty()) o.required.push_back(m);
    } else {
      std::cerr << "level-report: unknown or incomplete argument " << a.substr(0, 80) << "\n";
      return false;
    }
  }
  if (o.binary.empty()) std::cerr << "level-report: --binary PATH is required\n";
  return !o.binary.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) return 2;
  const std::vector<ListEntry> scenes = LevelList(o.data);
  if (scenes.empty()) {
    std::cerr << "level-report: no level list in " << (o.data / "scenes" / "Startup.json").string() << "\n";
    return 2;
  }
  std::vector<Level> levels(scenes.size());
  std::mutex next;
  size_t nextLevel = 0;
  auto worker = [&] {
    for (;;) {
      size_t i;
      {
        std::lock_guard lock(next);
        if (nextLevel >= levels.size()) return;
        i = nextLevel++;
      }
      levels[i].index = static_cast<int>(i);
      levels[i].scene = scenes[i].scene;
      levels[i].type = scenes[i].type;
      levels[i].played = Play(o, static_cast<int>(i), "tap");
      levels[i].idle = Play(o, static_cast<int>(i), "idle");
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::min<size_t>(o.jobs, levels.size()); ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();

  std::printf("  # %-10s %-5s %-5s %6s %5s %5s %5s %5s %6s %6s %6s  %s\n", "scene", "auto", "idle", "secs", "kills",
              "coins", "picks", "traps", "paint", "first", "quiet", "mechanics");
  int failed = 0;
  std::set<std::string> used;
  for (const Level& l : levels) {
    PrintRow(l);
    if (l.played.line.is_object())
      for (const json& m : l.played.line.value("mechanics", json::array())) used.insert(m.get<std::string>());
    for (const std::string& problem : Problems(l, o.campaign)) {
      std::printf("    FAIL %s: %s\n", l.scene.c_str(), problem.c_str());
      ++failed;
    }
  }
  if (o.campaign)
    for (const std::string& problem : ListProblems(levels)) {
      std::printf("    FAIL %s\n", problem.c_str());
      ++failed;
    }
  for (const std::string& m : o.required)
    if (!used.count(m)) {
      std::printf("    FAIL the campaign never uses %s\n", m.c_str());
      ++failed;
    }
  std::printf("%zu levels, %zu mechanics in use, %d problems\n", levels.size(), used.size(), failed);
  return failed ? 1 : 0;
}
