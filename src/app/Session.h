// One game run, whichever front end shows it: the set-up every runner shares and the
// per-frame bookkeeping around World::Step (autoplay, level reports, the level limit).
//
//   Session::StartUp(options);                         // log, user data, components
//   auto session = Session::Open(options, [&](engine::World& w, engine::Assets& assets) {
//     /* renderers and other back ends, before the first scene loads */ });
//   if (!session) return 1;                            // the reason is logged
//   while (session->BeforeFrame()) { session->world().Step(dt); session->AfterFrame(); }
//   session->Finish(true);
//
// The headless and the windowed runner both run through this, so a windowed game is the
// headless game plus a window: same registration, data, project settings, UI system,
// start-up scene and autoplayer.
#pragma once

#include <functional>
#include <memory>

#include "app/Autoplayer.h"
#include "app/CommandLine.h"
#include "app/LevelReport.h"
#include "app/StallWatch.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"

namespace app {

/// The data folder of a run: --data, or the one shipped with the game.
engine::DataPaths DataFolder(const Options& options);

class Session {
 public:
  /// Back ends a front end adds to the world before its first scene loads (renderers).
  using BackEnds = std::function<void(engine::World&, engine::Assets&)>;

  /// What comes before any world: the log level, the per-user folder (preferences, the
  /// log file, the analytics queue) and component registration. Call once per run, before
  /// opening a window too, so its messages reach the log file.
  static void StartUp(const Options& options);
  /// Builds the world for options (seed, data folder, scene), adds the UI system, the
  /// scripted pointer when autoplaying, then addBackEnds, opens the scene and hands the
  /// game manager the --level asked for. nullptr when the project settings or the scene
  /// cannot be loaded, or --level names no level of the campaign (logged); exitCode, when
  /// given, then says how the run should end: 2 for the bad --level, else 1. Call StartUp
  /// first.
  static std::unique_ptr<Session> Open(const Options& options, const BackEnds& addBackEnds = {},
                                       int* exitCode = nullptr);

  engine::World& world() { return world_; }

  /// Call before every frame: queues the autoplayer's taps. False when the run is over:
  /// the autoplayer played its levels, --levels levels are finished, a scene failed to
  /// load or the level stalled.
  bool BeforeFrame();
  /// A scene failed to load during the run (the run then ends with exit code 1).
  bool sceneFailed() const { return sceneFailed_; }
  /// A headless run's level made no progress for --stall-seconds (logged; the run then
  /// ends with exit code 1).
  bool stalled() const { return stall_.stalled(); }
  /// Call after every frame.
  void AfterFrame();
  /// Ends the run: the application-quit step (the game saves and flushes analytics) when
  /// notifyQuit, then the last level report line.
  void Finish(bool notifyQuit);
  /// A run of a plain scene (no level seen, so no level lines) prints one JSON line on
  /// stdout at the end: scene, frames, seconds, gameSeconds, seed, fps, objects. Call
  /// after Finish; does nothing for a game run. fps: frames per second of the run.
  void PrintSummary(const Options& options, int64_t frames, double fps);

 private:
  /// Hands the game manager --level's index, or the index of the level of that name;
  /// false (logged) when there is no manager or no level of that name.
  static bool RequestLevel(const std::string& level);
  Session(const Options& options);

  engine::World world_;
  engine::DataLoader loader_;
  LevelReport report_{world_};
  StallWatch stall_;
  std::unique_ptr<Autoplayer> player_;
  int levels_ = -1;  // stop after this many finished levels; -1: no limit
  bool sceneFailed_ = false;
};

}  // namespace app
