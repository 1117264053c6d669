/*
 * Turns the JSON of one animator controller into an AnimatorController whose names are all
 * resolved to indices and clip pointers, or into the list of problems found. ParseController reads
 * the parameters first, because the conditions inside layers look them up. ReadLayer then reads
 * each layer's states before its default state and transitions, which refer to states by name, and
 * calls ReadConditions for each transition. The readers share one JsonReader and return no status:
 * they may leave partial data in the controller, which is safe to do because any reported problem
 * makes ParseController drop the whole result.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/anim/AnimationData.h"
#include "engine/anim/AnimationJsonReader.h"
#include "engine/data/Assets.h"

// The controller format (documented in AnimationData.h).
namespace engine::animdata {
namespace {

/// For a transition's JSON: the state index of a name, or a problem.
int StateIndex(JsonReader& r, const AnimatorLayer& layer, const std::string& stateName) {
  int i = layer.FindState(stateName);
  if (i < 0) r.Problem("unknown state \"" + stateName + "\" in layer \"" + layer.name + "\"");
  return i;
}

// Bool and trigger parameters are only tested for being set or not, floats only for greater or
// less, and ints with the four comparing modes. Equality is therefore refused for a float. A new
// mode is accepted for ints unless it is excluded here.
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

// A parameter's position in the table is its index in conditions. An entry without a readable,
// known type is not added, so conditions that name it are reported as unknown too.
void ReadParameters(JsonReader& r, const Json& j, AnimatorController& c) {
  const Json* params = r.Array(j, "parameters", false);
  if (!params) return;
  JsonReader::Scope ps(r, "parameters");
  // The problem text below lists these names by hand, so a new type has to be added in both
  // places.
  static constexpr std::pair<std::string_view, AnimatorParameterType> kTypes[] = {
      {"bool", AnimatorParameterType::Bool},
      {"trigger", AnimatorParameterType::Trigger},
      {"float", AnimatorParameterType::Float},
      {"int", AnimatorParameterType::Int}};
  for (size_t i = 0; i < params->size(); ++i) {
    JsonReader::Scope s(r, i);
    const Json& pj = (*params)[i];
    if (!r.Object(pj, {"name", "type", "default"})) continue;
    AnimatorParameter p;
    std::string type;
    // A bad name does not end the entry; its type and default are still checked, so their problems
    // show up in the same load.
    bool named = r.String(pj, "name", p.name, true);
    if (named && p.name.empty()) {
      JsonReader::Scope n(r, "name");
      r.Problem("a parameter needs a name");
    } else if (named && c.FindParameter(p.name) >= 0) {
      JsonReader::Scope n(r, "name");
      r.Problem("a second parameter named \"" + p.name + "\"");
    }
    if (!r.String(pj, "type", type, true)) continue;
    auto t = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& e) { return e.first == type; });
    if (t == std::end(kTypes)) {
      JsonReader::Scope n(r, "type");
      r.Problem("unknown parameter type \"" + type + "\" (one of: bool, trigger, float, int)");
      continue;
    }
    p.type = t->second;
    // Without a default, the parameter starts at false or 0 as the struct sets it.
    if (pj.contains("default")) {
      JsonReader::Scope d(r, "default");
      const Json& dv = pj["default"];
      switch (p.type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
          if (dv.is_boolean()) p.defaultBool = dv.get<bool>();
          else r.Problem(std::string("a ") + ParameterTypeName(p.type) + " default is true or false, got " + JsonTypeName(dv));
          break;
        case AnimatorParameterType::Float:
          // The range is checked as a double before narrowing, since a larger number has no finite
          // float value. Whole numbers are accepted as well.
          if (!dv.is_number()) r.Problem(std::string("a float default is a number, got ") + JsonTypeName(dv));
          else if (std::abs(dv.get<double>()) > std::numeric_limits<float>::max())
            r.Problem("a float default is at most 3.4e38 either way");
          else p.defaultFloat = dv.get<float>();
          break;
        case AnimatorParameterType::Int:
          // A number written as 2.0 is refused, as the JSON library stores it as floating point.
          // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
          // become -1 and pass the range check.
          if (!dv.is_number_integer()) r.Problem(std::string("an int default is an integer, got ") + JsonTypeName(dv));
          else if (dv.is_number_unsigned() ? dv.get<uint64_t>() > INT_MAX : dv.get<int64_t>() < INT_MIN || dv.get<int64_t>() > INT_MAX)
            r.Problem("an int default is at most 2147483647 either way");
          else p.defaultInt = dv.get<int>();
          break;
      }
    }
    c.parameters.push_back(std::move(p));
  }
}

// Appends to t the conditions that resolve completely. It must run after ReadParameters has filled
// c, since a condition stores an index into that table.
void ReadConditions(JsonReader& r, const Json& tj, const AnimatorController& c, AnimatorTransition& t) {
  const Json* conds = r.Array(tj, "conditions", false);
  if (!conds) return;
  JsonReader::Scope cs(r, "conditions");
  static constexpr std::pair<std::string_view, AnimatorConditionMode> kModes[] = {
      {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
  for (size_t i = 0; i < conds->size(); ++i) {
    JsonReader::Scope s(r, i);
    const Json& cj = (*conds)[i];
    if (!r.Object(cj, {"parameter", "mode", "value"})) continue;
    AnimatorCondition cond;
    std::string param, mode;
    bool ok = r.String(cj, "parameter", param, true);
    if (ok) {
      cond.parameter = c.FindParameter(param);
      if (cond.parameter < 0) {
        JsonReader::Scope n(r, "parameter");
        r.Problem("unknown parameter \"" + param + "\"");
        ok = false;
      }
    }
    // The mode is checked even when the parameter is unknown, so that both mistakes are reported
    // together. The ok test further down then stops before the index of -1 is used.
    if (!r.String(cj, "mode", mode, true)) continue;
    auto m = std::find_if(std::begin(kModes), std::end(kModes), [&](const auto& e) { return e.first == mode; });
    if (m == std::end(kModes)) {
      JsonReader::Scope n(r, "mode");
      r.Problem("unknown mode \"" + mode + "\" (one of: if, ifNot, greater, less, equals, notEqual)");
      continue;
    }
    cond.mode = m->second;
    if (!ok) continue;
    const AnimatorParameter& p = c.parameters[cond.parameter];
    if (!ModeFits(p.type, cond.mode)) {
      JsonReader::Scope n(r, "mode");
      r.Problem("mode \"" + mode + "\" does not fit " + ParameterTypeName(p.type) + " parameter \"" + p.name + "\"");
      continue;
    }
    // Only comparisons need a threshold; bool and trigger conditions may leave "value" out.
    bool numeric = p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int;
    if (numeric && !cj.contains("value")) {
      JsonReader::Scope n(r, "value");
      r.Problem("missing (mode \"" + mode + "\" compares with a value)");
      continue;
    }
    // The lower bound of minus infinity admits negative thresholds.
    r.Number(cj, "value", cond.value, -INFINITY);
    t.conditions.push_back(cond);
  }
}

// Fills layer from its JSON. All states are read before any transition, so a transition may name a
// state wherever it stands in the list.
void ReadLayer(JsonReader& r, const Json& lj, Assets& assets, const AnimatorController& c, AnimatorLayer& layer) {
  if (!r.Object(lj, {"name", "states", "defaultState", "transitions"})) return;
  r.String(lj, "name", layer.name, false);
  if (const Json* states = r.Array(lj, "states", true)) {
    JsonReader::Scope ss(r, "states");
    if (states->empty()) r.Problem("a layer needs at least one state");
    for (size_t i = 0; i < states->size(); ++i) {
      JsonReader::Scope s(r, i);
      const Json& sj = (*states)[i];
      if (!r.Object(sj, {"name", "clip", "speed"})) continue;
      AnimatorState state;
      if (r.String(sj, "name", state.name, true)) {
        JsonReader::Scope n(r, "name");
        // "Any" is reserved because a transition's "from" uses it for every state; a state of that
        // name could never be named as a source.
        if (state.name.empty() || state.name == "Any")
          r.Problem("\"" + state.name + "\" cannot name a state");
        else if (layer.FindState(state.name) >= 0)
          r.Problem("a second state named \"" + state.name + "\"");
      }
      // A missing or null clip is allowed and gives an empty state, which poses nothing and counts
      // as one second long.
      if (sj.contains("clip") && !sj["clip"].is_null()) {
        std::string clipName;
        if (r.String(sj, "clip", clipName, true)) {
          // Fetching the clip here may fail for reasons inside the clip's own data; its error text
          // is passed on under this state's "clip".
          auto clip = assets.Get<AnimationClip>(clipName);
          if (clip) {
            state.clip = *clip;
          } else {
            JsonReader::Scope n(r, "clip");
            r.Problem("clip \"" + clipName + "\": " + clip.error().ToString());
          }
        }
      }
      // The minimum of 0 allows a frozen state but no backward playback.
      r.Number(sj, "speed", state.speed, 0);
      layer.states.push_back(std::move(state));
    }
  }
  std::string defaultName;
  if (r.String(lj, "defaultState", defaultName, false)) {
    JsonReader::Scope n(r, "defaultState");
    // An unknown name gives -1, which is raised to 0 so that defaultState never holds a negative
    // index. Without the key it stays 0, the first state.
    layer.defaultState = std::max(0, StateIndex(r, layer, defaultName));
  }
  const Json* transitions = r.Array(lj, "transitions", false);
  if (!transitions) return;
  JsonReader::Scope ts(r, "transitions");
  // Splitting into two lists puts Any-state transitions first while keeping file order within each
  // group: A to B, Any to C, B to A, Any to D becomes Any to C, Any to D, A to B, B to A.
  std::vector<AnimatorTransition> anyFirst, fromStates;
  for (size_t i = 0; i < transitions->size(); ++i) {
    JsonReader::Scope s(r, i);
    const Json& tj = (*transitions)[i];
    if (!r.Object(tj, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"}))
      continue;
    AnimatorTransition t;
    std::string from, to;
    bool ok = true;
    if (r.String(tj, "from", from, true)) {
      // "Any" leaves t.from at kAnyState, which is -1, the same value StateIndex returns for an
      // unknown name. The ok flag tells the two apart, so a misspelt source is not kept as an
      // Any-state transition.
      if (from != "Any") {
        JsonReader::Scope n(r, "from");
        t.from = StateIndex(r, layer, from);
        ok &= t.from >= 0;
      }
    } else {
      ok = false;
    }
    if (r.String(tj, "to", to, true)) {
      // "Any" gets no special treatment as a target: no valid state has that name, so it is
      // reported as unknown.
      JsonReader::Scope n(r, "to");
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
    // Looks at the JSON rather than t.conditions, which is also empty when every listed condition
    // was rejected. Those are already reported, and this message would be wrong for them.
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

}  // namespace

// The order matters: ReadLayer needs the finished parameter table to resolve conditions. Layers
// keep their file order, as later ones override earlier ones.
Result<std::shared_ptr<AnimatorController>, LoadErrors> ParseController(const Json& j, const std::string& name,
                                                                       Assets& assets) {
  JsonReader r;
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  if (!r.Object(j, {"parameters", "layers"})) return r.problems();
  ReadParameters(r, j, *c);
  if (const Json* layers = r.Array(j, "layers", true)) {
    JsonReader::Scope ls(r, "layers");
    if (layers->empty()) r.Problem("a controller needs at least one layer");
    for (size_t i = 0; i < layers->size(); ++i) {
      JsonReader::Scope s(r, i);
      AnimatorLayer layer;
      ReadLayer(r, (*layers)[i], assets, *c, layer);
      c->layers.push_back(std::move(layer));
    }
  }
  if (r.failed()) return r.problems();
  return c;
}

}  // namespace engine::animdata
