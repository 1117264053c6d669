/*
 * Reading starts from default-constructed values and overwrites only the members that pass a type
 * test, so the defaults are held by the values type alone. The flags go through one table of names
 * and member pointers; the volume has its own path because it is also clamped. Load settles
 * whether the text is an object at all before FromRecord looks at single members.
 */
#include "game/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/SaveLoad.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

struct BoolMember {
  const char* name;
  bool PlayerSettingsValues::*field;
};

// A new flag needs a row here and an entry in to_json. With the row alone, loads of freshly saved
// settings would warn that it is missing; with the entry alone, it would be written but not read
// back.
constexpr BoolMember kBoolMembers[] = {{"soundOn", &PlayerSettingsValues::soundOn},
                                       {"vibrationOn", &PlayerSettingsValues::vibrationOn},
                                       {"reduceMotion", &PlayerSettingsValues::reduceMotion},
                                       {"showFrameRate", &PlayerSettingsValues::showFrameRate}};
constexpr const char* kMusicVolume = "musicVolume";

/// The member, or nullptr with a warning that it keeps def when it is missing or not of the
/// wanted JSON type.
template <class T>
const Json* Member(const Json& record, const char* name, bool (Json::*is)() const noexcept, const char* wanted,
                   T def) {
  auto it = record.find(name);
  if (it == record.end()) {
    engine::Log::Warning(engine::LogCategory::Game, "Settings: \"", name, "\" is missing; it keeps its default ", def);
    return nullptr;
  }
  if (!((*it).*is)()) {
    const std::string_view type = it->type_name();
    // The article follows the first letter of the JSON type: "an array", "an object", but "a
    // string", "a null".
    const char* article = std::string_view("aeiou").find(type.front()) == std::string_view::npos ? "a " : "an ";
    engine::Log::Warning(engine::LogCategory::Game, "Settings: \"", name, "\" is ", article, type, ", not a ", wanted,
                         "; it keeps its default ", def);
    return nullptr;
  }
  // Points into record, so the result is good only while the caller's record lives unchanged.
  return &*it;
}

}  // namespace

void to_json(Json& j, const PlayerSettingsValues& v) {
  // As a double rounded to the thousandth: the float 0.3 would be written 0.30000001192092896.
  j = Json{{"soundOn", v.soundOn},
           {kMusicVolume, std::round(double{v.musicVolume} * 1000) / 1000},
           {"vibrationOn", v.vibrationOn},
           {"reduceMotion", v.reduceMotion},
           {"showFrameRate", v.showFrameRate}};
}

PlayerSettingsValues SettingsStore::FromRecord(const Json& record) {
  PlayerSettingsValues values;
  for (const BoolMember& m : kBoolMembers)
    if (const Json* j = Member(record, m.name, &Json::is_boolean, "bool", values.*m.field ? "true" : "false"))
      values.*m.field = j->get<bool>();
  // is_number accepts integers too, so a stored 1 is read like 1.0.
  if (const Json* j = Member(record, kMusicVolume, &Json::is_number, "number", values.musicVolume)) {
    const double stored = j->get<double>();
    // Clamped as a double and then narrowed: 1.7 becomes 1 and -0.2 becomes 0. The test below uses
    // the stored value, since the clamped one no longer shows that it was out of range.
    values.musicVolume = static_cast<float>(std::clamp(stored, 0.0, 1.0));
    if (stored < 0 || stored > 1)
      engine::Log::Warning(engine::LogCategory::Game, "Settings: \"musicVolume\" ", stored,
                           " is outside 0..1; it is brought to ", values.musicVolume);
  }
  return values;
}

PlayerSettingsValues SettingsStore::Load() {
  // Loaded as plain JSON rather than as the values type, so that one bad member costs only itself
  // and not the whole record.
  engine::Result<Json> stored = SaveLoad::LoadFromPreferences<Json>(kKey);
  if (!stored && SaveLoad::IsNothingStored(stored.error())) return {};
  if (stored && stored->is_object()) return FromRecord(*stored);
  const std::string why = stored ? std::string("a JSON ") + stored->type_name() + ", not an object"
                                 : stored.error().ToString();
  // The copy is made before the defaults are handed out, because a later Save under kKey replaces
  // the unreadable text. The log names the key returned, which may carry a number.
  const std::string aside = SaveLoad::KeepAsideInPreferences(kKey, kCorruptKey);
  engine::Log::Error(engine::LogCategory::Game, "The saved settings cannot be read (", why, "); they are kept under \"",
                     aside, "\" and the defaults are used");
  return {};
}

void SettingsStore::Save(const PlayerSettingsValues& values) { SaveLoad::SaveToPreferences(kKey, values); }

}  // namespace game
