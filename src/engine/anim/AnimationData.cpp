#include "engine/anim/AnimationData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/data/Assets.h"
#include "engine/data/DataLoader.h"
#include "engine/data/DataPaths.h"
#include "engine/data/JsonFile.h"

namespace engine::animdata {
namespace {

using Json = nlohmann::json;

/// Walks a JSON document keeping the path of the value being read, for the problem lines.
class Reader {
 public:
  explicit Reader(std::vector<std::string>& problems) : problems_(problems), start_(problems.size()) {}

  void Problem(const std::string& what) { problems_.push_back((path_.empty() ? "/" : path_) + ": " + what); }
  bool failed() const { return problems_.size() > start_; }

  class Scope {
   public:
    Scope(Reader& r, std::string_view key) : r_(r), size_(r.path_.size()) {
      r.path_ += '/';
      r.path_ += key;
    }
    Scope(Reader& r, size_t index) : Scope(r, std::to_string(index)) {}
    ~Scope() { r_.path_.resize(size_); }

   private:
    Reader& r_;
    size_t size_;
  };

  /// Checks j is an object and has only the allowed keys.
  bool Object(const Json& j, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) {
      Problem(std::string("expected an object, got ") + JsonTypeName(j));
      return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
        Scope s(*this, it.key());
        Problem("unknown key \"" + it.key() + "\"");
      }
    }
    return true;
  }
  /// The array at j[key] (absent: empty, or a problem when required).
  const Json* Array(const Json& j, const char* key, bool required) {
    Scope s(*this, key);
    if (!j.contains(key)) {
      if (required) Problem("missing");
      return nullptr;
    }
    const Json& a = j[key];
    if (!a.is_array()) {
      Problem(std::string("expected an array, got ") + JsonTypeName(a));
      return nullptr;
    }
    return &a;
  }
  bool String(const Json& j, const char* key, std::string& out, bool required) {
    Scope s(*this, key);
    if (!j.contains(key)) {
      if (required) Problem("missing");
      return false;
    }
    if (!j[key].is_string()) {
      Problem(std::string("expected a string, got ") + JsonTypeName(j[key]));
      return false;
    }
    out = j[key].get<std::string>();
    return true;
  }
  bool Number(const Json& j, const char* key, float& out, float min) {
    if (!j.contains(key)) return false;
    Scope s(*this, key);
    if (!j[key].is_number()) {
      Problem(std::string("expected a number, got ") + JsonTypeName(j[key]));
      return false;
    }
    double v = j[key].get<double>();
    if (!std::isfinite(v) || v < min) {
      Problem("must be at least " + Format(min));
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }
  bool Bool(const Json& j, const char* key, bool& out) {
    if (!j.contains(key)) return false;
    Scope s(*this, key);
    if (!j[key].is_boolean()) {
      Problem(std::string("expected true or false, got ") + JsonTypeName(j[key]));
      return false;
    }
    out = j[key].get<bool>();
    return true;
  }

  static std::string Format(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

 private:
  std::vector<std::string>& problems_;
  size_t start_;
  std::string path_;
};

struct PropertyName {
  std::string_view name;
  AnimatedProperty property;
  int widths[2];  // accepted value counts per key
};

constexpr PropertyName kProperties[] = {
    {"localPosition", AnimatedProperty::LocalPosition, {3, 3}},
    {"localRotation", AnimatedProperty::LocalRotation, {3, 3}},
    {"localScale", AnimatedProperty::LocalScale, {1, 3}},
    {"RectTransform.scale", AnimatedProperty::LocalScale, {1, 3}},
    {"Image.color", AnimatedProperty::ImageColor, {3, 4}},
    {"active", AnimatedProperty::Active, {1, 1}},
};

std::string PropertyList() {
  std::string s;
  for (const auto& p : kProperties) s += (s.empty() ? "" : ", ") + std::string(p.name);
  return s;
}

/// One key [t, v...] into curve; false after reporting a problem.
bool ReadKey(Reader& r, const Json& key, const PropertyName& prop, AnimationCurve& curve) {
  if (!key.is_array() || key.empty() || !key[0].is_number()) {
    r.Problem("a key is [time, value...]");
    return false;
  }
  int count = static_cast<int>(key.size()) - 1;
  if (count != prop.widths[0] && count != prop.widths[1]) {
    std::string want = std::to_string(prop.widths[0]);
    if (prop.widths[1] != prop.widths[0]) want += " or " + std::to_string(prop.widths[1]);
    r.Problem(std::string(prop.name) + " takes " + want + " value" + (want == "1" ? "" : "s") + " per key, got " +
              std::to_string(count));
    return false;
  }
  float v[4] = {0, 0, 0, 1};
  for (int i = 0; i < count; ++i) {
    const Json& x = key[i + 1];
    if (prop.property == AnimatedProperty::Active && x.is_boolean()) {
      v[i] = x.get<bool>() ? 1.0f : 0.0f;
    } else if (x.is_number() && std::isfinite(x.get<double>())) {
      v[i] = x.get<float>();
    } else {
      Reader::Scope s(r, static_cast<size_t>(i + 1));
      r.Problem(std::string("expected a number, got ") + JsonTypeName(x));
      return false;
    }
  }
  double t = key[0].get<double>();
  if (!std::isfinite(t) || t < 0) {
    r.Problem("key time must be at least 0");
    return false;
  }
  if (!curve.times.empty() && t < curve.times.back()) {
    r.Problem("key time " + Reader::Format(t) + " comes before the previous key's " +
              Reader::Format(curve.times.back()));
    return false;
  }
  if (count == 1 && prop.property == AnimatedProperty::LocalScale) v[1] = v[2] = v[0];  // uniform scale
  if (prop.property == AnimatedProperty::ImageColor && count == 3) v[3] = 1;
  curve.times.push_back(static_cast<float>(t));
  curve.values.push_back({v[0], v[1], v[2], v[3]});
  if (prop.property == AnimatedProperty::LocalRotation) curve.rotations.push_back(Quaternion::Euler(v[0], v[1], v[2]));
  return true;
}

/// For a transition's JSON: the state index of a name, or a problem.
int StateIndex(Reader& r, const AnimatorLayer& layer, const std::string& stateName) {
  int i = layer.FindState(stateName);
  if (i < 0) r.Problem("unknown state \"" + stateName + "\" in layer \"" + layer.name + "\"");
  return i;
}

bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
  switch (type) {
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger:
      return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
    case AnimatorParameterType::Float:
      return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
    case AnimatorParameterType::Int:
      return mode != AnimatorConditionMode::If && mode != AnimatorConditionMode::IfNot;
  }
  return false;
}

void ReadParameters(Reader& r, const Json& j, AnimatorController& c) {
  const Json* params = r.Array(j, "parameters", false);
  if (!params) return;
  Reader::Scope ps(r, "parameters");
  static constexpr std::pair<std::string_view, AnimatorParameterType> kTypes[] = {
      {"bool", AnimatorParameterType::Bool},
      {"trigger", AnimatorParameterType::Trigger},
      {"float", AnimatorParameterType::Float},
      {"int", AnimatorParameterType::Int}};
  for (size_t i = 0; i < params->size(); ++i) {
    Reader::Scope s(r, i);
    const Json& pj = (*params)[i];
    if (!r.Object(pj, {"name", "type", "default"})) continue;
    AnimatorParameter p;
    std::string type;
    bool named = r.String(pj, "name", p.name, true);
    if (named && p.name.empty()) {
      Reader::Scope n(r, "name");
      r.Problem("a parameter needs a name");
    } else if (named && c.FindParameter(p.name) >= 0) {
      Reader::Scope n(r, "name");
      r.Problem("a second parameter named \"" + p.name + "\"");
    }
    if (!r.String(pj, "type", type, true)) continue;
    auto t = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& e) { return e.first == type; });
    if (t == std::end(kTypes)) {
      Reader::Scope n(r, "type");
      r.Problem("unknown parameter type \"" + type + "\" (one of: bool, trigger, float, int)");
      continue;
    }
    p.type = t->second;
    if (pj.contains("default")) {
      Reader::Scope d(r, "default");
      const Json& dv = pj["default"];
      switch (p.type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
          if (dv.is_boolean()) p.defaultBool = dv.get<bool>();
          else r.Problem(std::string("a ") + ParameterTypeName(p.type) + " default is true or false, got " + JsonTypeName(dv));
          break;
        case AnimatorParameterType::Float:
          if (dv.is_number()) p.defaultFloat = dv.get<float>();
          else r.Problem(std::string("a float default is a number, got ") + JsonTypeName(dv));
          break;
        case AnimatorParameterType::Int:
          if (dv.is_number_integer()) p.defaultInt = dv.get<int>();
          else r.Problem(std::string("an int default is an integer, got ") + JsonTypeName(dv));
          break;
      }
    }
    c.parameters.push_back(std::move(p));
  }
}

void ReadConditions(Reader& r, const Json& tj, const AnimatorController& c, AnimatorTransition& t) {
  const Json* conds = r.Array(tj, "conditions", false);
  if (!conds) return;
  Reader::Scope cs(r, "conditions");
  static constexpr std::pair<std::string_view, AnimatorConditionMode> kModes[] = {
      {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
  for (size_t i = 0; i < conds->size(); ++i) {
    Reader::Scope s(r, i);
    const Json& cj = (*conds)[i];
    if (!r.Object(cj, {"parameter", "mode", "value"})) continue;
    AnimatorCondition cond;
    std::string param, mode;
    bool ok = r.String(cj, "parameter", param, true);
    if (ok) {
      cond.parameter = c.FindParameter(param);
      if (cond.parameter < 0) {
        Reader::Scope n(r, "parameter");
        r.Problem("unknown parameter \"" + param + "\"");
        ok = false;
      }
    }
    if (!r.String(cj, "mode", mode, true)) continue;
    auto m = std::find_if(std::begin(kModes), std::end(kModes), [&](const auto& e) { return e.first == mode; });
    if (m == std::end(kModes)) {
      Reader::Scope n(r, "mode");
      r.Problem("unknown mode \"" + mode + "\" (one of: if, ifNot, greater, less, equals, notEqual)");
      continue;
    }
    cond.mode = m->second;
    if (!ok) continue;
    const AnimatorParameter& p = c.parameters[cond.parameter];
    if (!ModeFits(p.type, cond.mode)) {
      Reader::Scope n(r, "mode");
      r.Problem("mode \"" + mode + "\" does not fit " + ParameterTypeName(p.type) + " parameter \"" + p.name + "\"");
      continue;
    }
    bool numeric = p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int;
    if (numeric && !cj.contains("value")) {
      Reader::Scope n(r, "value");
      r.Problem("missing (mode \"" + mode + "\" compares with a value)");
      continue;
    }
    r.Number(cj, "value", cond.value, -INFINITY);
    t.conditions.push_back(cond);
  }
}

void ReadLayer(Reader& r, const Json& lj, Assets& assets, const AnimatorController& c, AnimatorLayer& layer) {
  if (!r.Object(lj, {"name", "states", "defaultState", "transitions"})) return;
  r.String(lj, "name", layer.name, false);
  if (const Json* states = r.Array(lj, "states", true)) {
    Reader::Scope ss(r, "states");
    if (states->empty()) r.Problem("a layer needs at least one state");
    for (size_t i = 0; i < states->size(); ++i) {
      Reader::Scope s(r, i);
      const Json& sj = (*states)[i];
      if (!r.Object(sj, {"name", "clip", "speed"})) continue;
      AnimatorState state;
      if (r.String(sj, "name", state.name, true)) {
        Reader::Scope n(r, "name");
        if (state.name.empty() || state.name == "Any")
          r.Problem("\"" + state.name + "\" cannot name a state");
        else if (layer.FindState(state.name) >= 0)
          r.Problem("a second state named \"" + state.name + "\"");
      }
      if (sj.contains("clip") && !sj["clip"].is_null()) {
        std::string clipName;
        if (r.String(sj, "clip", clipName, true)) {
          std::string error;
          state.clip = assets.Get<AnimationClip>(clipName, error);
          if (!state.clip) {
            Reader::Scope n(r, "clip");
            r.Problem("clip \"" + clipName + "\": " + error);
          }
        }
      }
      r.Number(sj, "speed", state.speed, 0);
      layer.states.push_back(std::move(state));
    }
  }
  std::string defaultName;
  if (r.String(lj, "defaultState", defaultName, false)) {
    Reader::Scope n(r, "defaultState");
    layer.defaultState = std::max(0, StateIndex(r, layer, defaultName));
  }
  const Json* transitions = r.Array(lj, "transitions", false);
  if (!transitions) return;
  Reader::Scope ts(r, "transitions");
  std::vector<AnimatorTransition> anyFirst, fromStates;
  for (size_t i = 0; i < transitions->size(); ++i) {
    Reader::Scope s(r, i);
    const Json& tj = (*transitions)[i];
    if (!r.Object(tj, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"}))
      continue;
    AnimatorTransition t;
    std::string from, to;
    bool ok = true;
    if (r.String(tj, "from", from, true)) {
      if (from != "Any") {
        Reader::Scope n(r, "from");
        t.from = StateIndex(r, layer, from);
        ok &= t.from >= 0;
      }
    } else {
      ok = false;
    }
    if (r.String(tj, "to", to, true)) {
      Reader::Scope n(r, "to");
      t.to = StateIndex(r, layer, to);
      ok &= t.to >= 0;
    } else {
      ok = false;
    }
    ReadConditions(r, tj, c, t);
    r.Bool(tj, "hasExitTime", t.hasExitTime);
    r.Number(tj, "exitTime", t.exitTime, 0);
    r.Number(tj, "duration", t.duration, 0);
    r.Bool(tj, "canTransitionToSelf", t.canTransitionToSelf);
    bool conditionsListed = tj.contains("conditions") && tj["conditions"].is_array() && !tj["conditions"].empty();
    if (!conditionsListed && !t.hasExitTime) {
      r.Problem("a transition without conditions needs hasExitTime (it would fire every frame)");
      ok = false;
    }
    if (ok) (t.from == AnimatorTransition::kAnyState ? anyFirst : fromStates).push_back(std::move(t));
  }
  layer.transitions = std::move(anyFirst);
  layer.transitions.insert(layer.transitions.end(), fromStates.begin(), fromStates.end());
}

template <class T, class Parse>
std::shared_ptr<const T> LoadFile(Assets& assets, const char* folder, const std::string& name, std::string& error,
                                  Parse&& parse) {
  std::string display = DataPaths::DisplayName(folder, name, ".json");
  auto file = assets.paths().Resolve(folder, name, ".json", &error);
  if (!file) return nullptr;
  Json j;
  if (!ReadJsonFile(*file, j, error)) {
    error = display + ": " + error;
    return nullptr;
  }
  std::vector<std::string> problems;
  auto asset = parse(j, problems);
  if (!problems.empty()) {
    error = display + ": " + problems.front();
    if (problems.size() > 1) error += " (and " + std::to_string(problems.size() - 1) + " more)";
    return nullptr;
  }
  return asset;
}

template <class Parse>
void CheckFile(DataLoader& loader, const char* folder, const std::string& name, std::vector<std::string>& out,
               Parse&& parse) {
  std::string display = DataPaths::DisplayName(folder, name, ".json");
  std::string error;
  auto file = loader.paths().Resolve(folder, name, ".json", &error);
  Json j;
  if (!file || !ReadJsonFile(*file, j, error)) {
    out.push_back(display + ": " + error);
    return;
  }
  std::vector<std::string> problems;
  parse(j, problems);
  for (auto& p : problems) out.push_back(display + ": " + p);
}

}  // namespace

std::shared_ptr<AnimationClip> ParseClip(const Json& j, const std::string& name, std::vector<std::string>& problems) {
  Reader r(problems);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  if (!r.Object(j, {"length", "loop", "curves", "events"})) return nullptr;
  bool lengthGiven = j.contains("length");
  clip->length = 0;
  if (lengthGiven && r.Number(j, "length", clip->length, 0) && clip->length <= 0) {
    Reader::Scope s(r, "length");
    r.Problem("must be greater than 0");
  }
  r.Bool(j, "loop", clip->loop);

  float lastTime = 0;
  if (const Json* curves = r.Array(j, "curves", false)) {
    Reader::Scope cs(r, "curves");
    for (size_t i = 0; i < curves->size(); ++i) {
      Reader::Scope s(r, i);
      const Json& cj = (*curves)[i];
      if (!r.Object(cj, {"path", "property", "keys"})) continue;
      AnimationCurve curve;
      r.String(cj, "path", curve.path, false);
      std::string propName;
      if (!r.String(cj, "property", propName, true)) continue;
      auto prop = std::find_if(std::begin(kProperties), std::end(kProperties),
                               [&](const PropertyName& p) { return p.name == propName; });
      if (prop == std::end(kProperties)) {
        Reader::Scope n(r, "property");
        r.Problem("unknown property \"" + propName + "\" (one of: " + PropertyList() + ")");
        continue;
      }
      curve.property = prop->property;
      for (const AnimationCurve& other : clip->curves) {
        if (other.path == curve.path && other.property == curve.property) {
          Reader::Scope n(r, "property");
          r.Problem("a second curve for " + propName + " of \"" + curve.path + "\"");
        }
      }
      const Json* keys = r.Array(cj, "keys", true);
      if (!keys) continue;
      Reader::Scope ks(r, "keys");
      if (keys->empty()) r.Problem("a curve needs at least one key");
      for (size_t k = 0; k < keys->size(); ++k) {
        Reader::Scope key(r, k);
        if (!ReadKey(r, (*keys)[k], *prop, curve)) break;
      }
      if (!curve.times.empty()) lastTime = std::max(lastTime, curve.times.back());
      clip->curves.push_back(std::move(curve));
    }
  }
  if (const Json* events = r.Array(j, "events", false)) {
    Reader::Scope es(r, "events");
    for (size_t i = 0; i < events->size(); ++i) {
      Reader::Scope s(r, i);
      const Json& ej = (*events)[i];
      if (!r.Object(ej, {"time", "function"})) continue;
      AnimationEventKey e;
      if (!ej.contains("time")) {
        Reader::Scope n(r, "time");
        r.Problem("missing");
      }
      r.Number(ej, "time", e.time, 0);
      if (r.String(ej, "function", e.function, true) && e.function.empty()) {
        Reader::Scope n(r, "function");
        r.Problem("an event needs a function name");
      }
      lastTime = std::max(lastTime, e.time);
      clip->events.push_back(std::move(e));
    }
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
  }
  if (!lengthGiven) {
    clip->length = lastTime;
    if (lastTime <= 0) r.Problem("no length given and no key or event after time 0 to take it from");
  } else if (clip->length > 0 && lastTime > clip->length + 1e-6f) {
    r.Problem("a key or event at " + Reader::Format(lastTime) + " s lies past the clip's length of " +
              Reader::Format(clip->length) + " s");
  }
  return r.failed() ? nullptr : clip;
}

std::shared_ptr<AnimatorController> ParseController(const Json& j, const std::string& name, Assets& assets,
                                                    std::vector<std::string>& problems) {
  Reader r(problems);
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  if (!r.Object(j, {"parameters", "layers"})) return nullptr;
  ReadParameters(r, j, *c);
  if (const Json* layers = r.Array(j, "layers", true)) {
    Reader::Scope ls(r, "layers");
    if (layers->empty()) r.Problem("a controller needs at least one layer");
    for (size_t i = 0; i < layers->size(); ++i) {
      Reader::Scope s(r, i);
      AnimatorLayer layer;
      ReadLayer(r, (*layers)[i], assets, *c, layer);
      c->layers.push_back(std::move(layer));
    }
  }
  return r.failed() ? nullptr : c;
}

std::shared_ptr<const AnimationClip> LoadClip(Assets& assets, const std::string& name, std::string& error) {
  return LoadFile<AnimationClip>(assets, kClipFolder, name, error, [&](const Json& j, std::vector<std::string>& p) {
    return ParseClip(j, name, p);
  });
}

std::shared_ptr<const AnimatorController> LoadController(Assets& assets, const std::string& name, std::string& error) {
  return LoadFile<AnimatorController>(assets, kControllerFolder, name, error,
                                      [&](const Json& j, std::vector<std::string>& p) {
                                        return ParseController(j, name, assets, p);
                                      });
}

void CheckClipFile(DataLoader& loader, const std::string& name, std::vector<std::string>& problems) {
  CheckFile(loader, kClipFolder, name, problems,
            [&](const Json& j, std::vector<std::string>& p) { ParseClip(j, name, p); });
}

void CheckControllerFile(DataLoader& loader, const std::string& name, std::vector<std::string>& problems) {
  CheckFile(loader, kControllerFolder, name, problems,
            [&](const Json& j, std::vector<std::string>& p) { ParseController(j, name, loader.assets(), p); });
}

}  // namespace engine::animdata
