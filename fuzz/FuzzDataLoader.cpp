// Fuzz target: one JSON text, put into a scratch copy of the shipped data folder as the
// campaign's first level (scenes/Level01.json), as a template of its own, and as a file of
// each other kind the validator checks (material, texture, animation clip and controller,
// the sound list). Loading and validating it must end with a list of problems (or none),
// never a crash or an exception.
// A level that validates is played headless by the autoplayer, as `splashrush --headless
// --autoplay --level 0` would, until it is won or lost, stalls (the stall watch), or its game
// time runs out: every frame must end.
//
// Playing costs about a second a level, so only the first SPLASHRUSH_FUZZ_PLAYS (default 4)
// levels that validate and differ from every shipped scene are played in one process (the
// shipped levels are played by the tests).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "ScratchFolder.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/data/Validator.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kLevelScene = "Level01";  // the first level of data/scenes/Startup.json
constexpr const char* kTemplate = "FuzzInput";
// Folders of the other kinds, where the input is checked as FuzzInput.json.
constexpr const char* kOtherKinds[] = {"materials", "textures", "animations/clips", "animations/controllers"};
constexpr double kPlayGameSeconds = 60;
constexpr double kStallGameSeconds = 15;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Scratch {
  fuzz::ScratchFolder folder;
  const fs::path root;  // holds data/ and prefs/
  int playsLeft = 4;
  int validated = 0, played = 0;
  std::set<std::string> shippedScenes;  // texts
  std::string sounds;                   // the shipped sound list

  Scratch() : root(folder.path()) {
    fs::copy(fs::path(SPLASHRUSH_SOURCE_DIR) / "data", root / "data", fs::copy_options::recursive);
    for (const auto& f : fs::directory_iterator(root / "data" / "scenes")) shippedScenes.insert(ReadText(f.path()));
    sounds = ReadText(root / "data" / "sounds.json");
    if (const char* plays = std::getenv("SPLASHRUSH_FUZZ_PLAYS")) playsLeft = std::atoi(plays);
    engine::Log::SetStderr(false);  // mutated data logs a lot; the findings are crashes, not lines
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    app::Session::StartUp(PlayOptions());
    engine::Log::SetFile("");
  }
  ~Scratch() { std::cerr << "fuzz_data_loader: " << validated << " inputs validated, " << played << " levels played\n"; }

  app::Options PlayOptions() const {
    app::Options o;
    o.headless = true;
    o.autoplay = "tap";
    o.level = "0";
    o.levels = 1;
    o.seconds = kPlayGameSeconds;
    o.stallSeconds = kStallGameSeconds;
    o.fps = 30;
    o.logLevel = "error";
    o.dataDir = (root / "data").string();
    o.prefsDir = (root / "prefs").string();
    return o;
  }
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

void WriteText(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteText(const fs::path& file, const uint8_t* data, size_t size) {
  WriteText(file, std::string_view(reinterpret_cast<const char*>(data), size));
}

// The headless runner's frame loop.
void Play(const app::Options& options) {
  // The level report lines are of no use here.
  std::streambuf* out = std::cout.rdbuf(nullptr);
  struct Restore {
    std::streambuf* out;
    ~Restore() { std::cout.rdbuf(out); }
  } restore{out};
  std::unique_ptr<app::Session> session = app::Session::Open(options);
  if (!session) return;
  const double frameTime = 1.0 / options.fps;
  const auto frames = static_cast<int64_t>(options.seconds * options.fps);
  engine::World& world = session->world();
  for (int64_t f = 0; f < frames && !world.quitRequested() && session->BeforeFrame(); ++f) {
    world.Step(frameTime);
    session->AfterFrame();
  }
  session->Finish(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scratch& s = TheScratch();
  const fs::path dataDir = s.root / "data";
  WriteText(dataDir / "scenes" / (std::string(kLevelScene) + ".json"), data, size);
  WriteText(dataDir / "templates" / (std::string(kTemplate) + ".json"), data, size);
  const engine::DataPaths paths(dataDir);
  for (const char* folder : kOtherKinds) {
    WriteText(dataDir / folder / (std::string(kTemplate) + ".json"), data, size);
    engine::Validator::RunFile(paths, folder, kTemplate);
    fs::remove(dataDir / folder / (std::string(kTemplate) + ".json"));
  }
  WriteText(dataDir / "sounds.json", data, size);
  engine::Validator::RunFile(paths, "sounds", "sounds");
  WriteText(dataDir / "sounds.json", s.sounds);
  engine::Validator::RunFile(paths, "templates", kTemplate);
  const bool levelValid = engine::Validator::RunFile(paths, "scenes", kLevelScene).empty();
  if (!levelValid) return 0;
  ++s.validated;
  if (s.playsLeft <= 0 || s.shippedScenes.count(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  --s.playsLeft;
  ++s.played;
  Play(s.PlayOptions());
  return 0;
}
