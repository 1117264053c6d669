// The game's time scale is a product of independent factors, each written by one owner:
//
//   Time::timeScale = Designer x Feel
//
//   Designer  GameManager::timeSpeed (the tuning slider); 1 unless a designer set it.
//   Feel      hit-stop and slow motion (GameFeel): 0 during a hit-stop, e.g. 0.3 in slow
//             motion, 1 otherwise.
//
// The pause is not a factor: Time::SetPaused stops scaled time whatever the scale is, so a
// pause and the factors never overwrite each other.
//
// The rule: an owner writes only its own factor, through Set, and never calls
// engine::Time::SetTimeScale itself; the product reaches the engine at once (the next
// frame's scaled time uses it). So a slow motion that ends during a pause leaves the game
// paused, and a pause lifted during a slow motion returns to the slow motion, whichever
// order the owners act in. A value written to the engine's time scale by anything else
// (a tool, a test) is taken as the new Designer factor at the next Set.
//
//   GameTimeScale::Set(TimeScaleFactor::Feel, 0.3f);  // slow motion
//
// The factors belong to the current world: a new world starts with all of them at 1 (the
// designer factor at the engine's time scale), and scene loads keep them, so an owner that
// goes away with its scene puts its factor back to 1 (GameFeel does so when disabled).
#pragma once

#include <cstdint>

namespace game {

enum class TimeScaleFactor : int32_t { Designer = 0, Feel = 1 };

class GameTimeScale {
 public:
  static constexpr int kFactorCount = 2;

  /// Sets one factor (negative values count as 0) and writes the product to the engine's
  /// time scale. Needs a current world.
  static void Set(TimeScaleFactor factor, float value);
  /// The factor's current value (1 when never set in this world).
  static float Get(TimeScaleFactor factor);
  /// The product of all factors: what the engine's time scale is after the last Set.
  static float Product();
};

}  // namespace game
