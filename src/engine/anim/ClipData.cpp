/*
 * Turns the JSON of one animation clip into an AnimationClip, or into the list of problems found
 * in it. ParseClip walks the curves and then the events, and hands each key to ReadKey, which
 * appends to the curve being built. Both report through one shared JsonReader and mostly carry on
 * after a problem, so a single load can list several mistakes. The latest key or event time is
 * tracked along the way, because the clip's length is derived from it or checked against it at the
 * end. A clip is returned only if nothing was reported.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/anim/AnimationData.h"
#include "engine/anim/AnimationJsonReader.h"

// The clip format (documented in AnimationData.h).
namespace engine::animdata {
namespace {

// Ties a name used in data files to the property it animates. The two widths are alternatives, not
// a range: {1, 3} accepts one or three values but not two. A property with a single form repeats
// its width.
struct PropertyName {
  std::string_view name;
  AnimatedProperty property;
  int widths[2];  // accepted value counts per key
};

// Two names may map to one property, as both scale names do. No width may exceed 4, the size of
// the value array in ReadKey.
constexpr PropertyName kProperties[] = {
    {"localPosition", AnimatedProperty::LocalPosition, {3, 3}},
    {"localRotation", AnimatedProperty::LocalRotation, {3, 3}},
    {"localScale", AnimatedProperty::LocalScale, {1, 3}},
    {"RectTransform.scale", AnimatedProperty::LocalScale, {1, 3}},
    {"Image.color", AnimatedProperty::ImageColor, {3, 4}},
    {"Image.alpha", AnimatedProperty::ImageAlpha, {1, 1}},
    {"active", AnimatedProperty::Active, {1, 1}},
};

std::string PropertyList() {
  std::string s;
  for (const auto& p : kProperties) s += (s.empty() ? "" : ", ") + std::string(p.name);
  return s;
}

/// One key [t, v...] into curve; false after reporting a problem.
bool ReadKey(JsonReader& r, const Json& key, const PropertyName& prop, AnimationCurve& curve) {
  if (!key.is_array() || key.empty() || !key[0].is_number()) {
    r.Problem("a key is [time, value...]");
    return false;
  }
  // The time takes the first element, so [0.5, 1, 2, 3] has a count of 3.
  int count = static_cast<int>(key.size()) - 1;
  if (count != prop.widths[0] && count != prop.widths[1]) {
    std::string want = std::to_string(prop.widths[0]);
    if (prop.widths[1] != prop.widths[0]) want += " or " + std::to_string(prop.widths[1]);
    r.Problem(std::string(prop.name) + " takes " + want + " value" + (want == "1" ? "" : "s") + " per key, got " +
              std::to_string(count));
    return false;
  }
  // The width check above keeps count within these four elements.
  float v[4] = {0, 0, 0, 1};
  for (int i = 0; i < count; ++i) {
    const Json& x = key[i + 1];
    // Only "active" accepts true and false, stored as 1 and 0 so that it is sampled like the other
    // curves.
    if (prop.property == AnimatedProperty::Active && x.is_boolean()) {
      v[i] = x.get<bool>() ? 1.0f : 0.0f;
    } else if (x.is_number() && std::abs(x.get<double>()) <= std::numeric_limits<float>::max()) {
      v[i] = x.get<float>();
    } else {
      JsonReader::Scope s(r, static_cast<size_t>(i + 1));
      r.Problem(x.is_number() ? std::string("a value is at most 3.4e38 either way")
                              : std::string("expected a number, got ") + JsonTypeName(x));
      return false;
    }
  }
  double t = key[0].get<double>();
  if (!std::isfinite(t) || t < 0) {
    r.Problem("key time must be at least 0");
    return false;
  }
  if (!curve.times.empty() && t < curve.times.back()) {
    r.Problem("key time " + JsonReader::Format(t) + " comes before the previous key's " +
              JsonReader::Format(curve.times.back()));
    return false;
  }
  // For a scale, the key [0.5, 2] means (2, 2, 2) at 0.5 s.
  if (count == 1 && prop.property == AnimatedProperty::LocalScale) v[1] = v[2] = v[0];  // uniform scale
  if (prop.property == AnimatedProperty::ImageColor && count == 3) v[3] = 1;
  curve.times.push_back(static_cast<float>(t));
  curve.values.push_back({v[0], v[1], v[2], v[3]});
  // Euler angles are converted once here, so sampling can work on quaternions. One rotation is
  // added per key, which keeps rotations index-aligned with times.
  if (prop.property == AnimatedProperty::LocalRotation) curve.rotations.push_back(Quaternion::Euler(v[0], v[1], v[2]));
  return true;
}

}  // namespace

Result<std::shared_ptr<AnimationClip>, LoadErrors> ParseClip(const Json& j, const std::string& name) {
  JsonReader r;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  if (!r.Object(j, {"length", "loop", "curves", "events"})) return r.problems();
  bool lengthGiven = j.contains("length");
  // Zero marks a length not known yet. The comparison with lastTime at the end skips a zero
  // length, so a length already reported here does not cause a second, misleading problem.
  clip->length = 0;
  if (lengthGiven && r.Number(j, "length", clip->length, 0) && clip->length <= 0) {
    JsonReader::Scope s(r, "length");
    r.Problem("must be greater than 0");
  }
  r.Bool(j, "loop", clip->loop);

  float lastTime = 0;
  if (const Json* curves = r.Array(j, "curves", false)) {
    JsonReader::Scope cs(r, "curves");
    for (size_t i = 0; i < curves->size(); ++i) {
      JsonReader::Scope s(r, i);
      const Json& cj = (*curves)[i];
      if (!r.Object(cj, {"path", "property", "keys"})) continue;
      AnimationCurve curve;
      r.String(cj, "path", curve.path, false);
      std::string propName;
      if (!r.String(cj, "property", propName, true)) continue;
      auto prop = std::find_if(std::begin(kProperties), std::end(kProperties),
                               [&](const PropertyName& p) { return p.name == propName; });
      if (prop == std::end(kProperties)) {
        JsonReader::Scope n(r, "property");
        r.Problem("unknown property \"" + propName + "\" (one of: " + PropertyList() + ")");
        continue;
      }
      curve.property = prop->property;
      // Compares the property, not the name in the file, so "localScale" and "RectTransform.scale"
      // on the same path count as duplicates.
      for (const AnimationCurve& other : clip->curves) {
        if (other.path == curve.path && other.property == curve.property) {
          JsonReader::Scope n(r, "property");
          r.Problem("a second curve for " + propName + " of \"" + curve.path + "\"");
        }
      }
      const Json* keys = r.Array(cj, "keys", true);
      if (!keys) continue;
      JsonReader::Scope ks(r, "keys");
      if (keys->empty()) r.Problem("a curve needs at least one key");
      for (size_t k = 0; k < keys->size(); ++k) {
        JsonReader::Scope key(r, k);
        // The first bad key ends the curve, as the order check for later keys depends on the ones
        // before them.
        if (!ReadKey(r, (*keys)[k], *prop, curve)) break;
      }
      // Key times never decrease, so the last one is the curve's latest.
      if (!curve.times.empty()) lastTime = std::max(lastTime, curve.times.back());
      clip->curves.push_back(std::move(curve));
    }
  }
  if (const Json* events = r.Array(j, "events", false)) {
    JsonReader::Scope es(r, "events");
    for (size_t i = 0; i < events->size(); ++i) {
      JsonReader::Scope s(r, i);
      const Json& ej = (*events)[i];
      if (!r.Object(ej, {"time", "function"})) continue;
      AnimationEventKey e;
      // Number takes no "required" argument as String does, so a missing time has to be reported
      // separately.
      if (!ej.contains("time")) {
        JsonReader::Scope n(r, "time");
        r.Problem("missing");
      }
      r.Number(ej, "time", e.time, 0);
      if (r.String(ej, "function", e.function, true) && e.function.empty()) {
        JsonReader::Scope n(r, "function");
        r.Problem("an event needs a function name");
      }
      lastTime = std::max(lastTime, e.time);
      clip->events.push_back(std::move(e));
    }
    // The sort is stable so that events with the same time keep their order in the file.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
  }
  // Without a length, the clip ends at its last key or event: keys up to 1.2 s and an event at 1.5
  // s give 1.5 s. With one, nothing may lie beyond it, apart from a small tolerance for rounding.
  if (!lengthGiven) {
    clip->length = lastTime;
    if (lastTime <= 0) r.Problem("no length given and no key or event after time 0 to take it from");
  } else if (clip->length > 0 && lastTime > clip->length + 1e-6f) {
    r.Problem("a key or event at " + JsonReader::Format(lastTime) + " s lies past the clip's length of " +
              JsonReader::Format(clip->length) + " s");
  }
  if (r.failed()) return r.problems();
  return clip;
}

}  // namespace engine::animdata
