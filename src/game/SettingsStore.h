// The player's settings in the preference store, beside the account: the key "settings"
// holds a JSON text, pretty-printed like the account's "save":
//
//   {"soundOn": true, "musicVolume": 0.6, "vibrationOn": true, "reduceMotion": false,
//    "showFrameRate": false}
//
// Reading never fails and never loses what was stored:
// - nothing stored (a first run): the defaults of PlayerSettingsValues, no log line;
// - text that is not JSON, or JSON that is not an object (the wrong shape): the text is kept
//   under "settings.corrupt" (then "settings.corrupt.1", ...: never over an earlier copy),
//   one error line names the key, and the defaults are used;
// - a member that is missing or of the wrong type (a string for a bool, say): that member
//   keeps its default, with one warning line naming it; the others are read;
// - musicVolume outside 0-1 is clamped into it, with one warning line;
// - unknown members are ignored (a newer game's settings read by an older one).
#pragma once

#include <nlohmann/json.hpp>

#include "common/PlayerSettings.h"

namespace game {

void to_json(nlohmann::ordered_json& j, const PlayerSettingsValues& values);

class SettingsStore {
 public:
  static constexpr const char* kKey = "settings";
  static constexpr const char* kCorruptKey = "settings.corrupt";

  /// The stored settings, read as the file comment says.
  static PlayerSettingsValues Load();
  /// The members of a JSON object, each bad one replaced by its default with a warning.
  static PlayerSettingsValues FromRecord(const nlohmann::ordered_json& record);
  /// Stores values under kKey (written to disk before it returns).
  static void Save(const PlayerSettingsValues& values);

  /// Load() into PlayerSettings::Current(); the game does it before its first level.
  static void LoadCurrent() { PlayerSettings::Current() = Load(); }
  static void SaveCurrent() { Save(PlayerSettings::Current()); }
};

}  // namespace game
