// Reading clips and controllers from data files (internal to engine_anim and its tests).
//
// data/animations/clips/NAME.json (unknown keys are errors):
//   { "length": 1.0,          // seconds; optional, defaults to the last key or event time
//     "loop": false,          // wrap (else hold the last pose)
//     "curves": [ { "path": "Model/Arm",          // below the animated object; "" or absent = itself
//                   "property": "localPosition",  // localPosition [x,y,z] | localRotation euler
//                                                 // degrees [x,y,z] | localScale [s] or [x,y,z] |
//                                                 // RectTransform.scale (same channel as localScale) |
//                                                 // Image.color [r,g,b] or [r,g,b,a] |
//                                                 // Image.alpha [a] (rgb untouched) | active [bool]
//                   "keys": [ [0, 0, 0, 0], [1, 0, 2, 0] ] } ],   // [time, value...], times rising
//     "events": [ { "time": 0.5, "function": "SoundPlay" } ] }    // OnAnimationEvent("SoundPlay")
// Key and event times lie in 0..length; one curve per path and property.
//
// data/animations/controllers/NAME.json:
//   { "parameters": [ { "name": "Run", "type": "bool", "default": false } ],  // bool | trigger |
//                                                       // float | int; default false / 0
//     "layers": [ { "name": "Base",
//                   "states": [ { "name": "Idle", "clip": "enemy/Idle", "speed": 1 } ],  // clip optional
//                   "defaultState": "Idle",             // optional: the first state
//                   "transitions": [ { "from": "Idle",  // a state, or "Any"
//                                      "to": "Run",
//                                      "conditions": [ { "parameter": "Run", "mode": "if", "value": 0 } ],
//                                      "hasExitTime": false, "exitTime": 1,  // normalized time
//                                      "duration": 0,   // cross-fade, seconds
//                                      "canTransitionToSelf": false } ] } ] }  // Any only
// Condition modes: bool and trigger "if" / "ifNot"; float "greater" / "less"; int "greater",
// "less", "equals", "notEqual" (these need a "value"). A transition needs conditions or an
// exit time. "Any" cannot name a state.
//
// Parsers return every problem with its JSON path; the loaders and validator checks name
// the file ("animations/clips/enemy/Run.json: /curves/0/keys/2: ..."). Clips are parsed in
// ClipData.cpp, controllers in ControllerData.cpp, files read in AnimationData.cpp.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Result.h"

namespace engine {

class Assets;
class DataLoader;

namespace animdata {

inline constexpr const char* kClipFolder = "animations/clips";
inline constexpr const char* kControllerFolder = "animations/controllers";

Result<std::shared_ptr<AnimationClip>, LoadErrors> ParseClip(const nlohmann::json& j, const std::string& name);
/// Clips named by states load through assets.
Result<std::shared_ptr<AnimatorController>, LoadErrors> ParseController(const nlohmann::json& j,
                                                                        const std::string& name, Assets& assets);

/// Asset loaders (Assets::RegisterLoader signature): the first problem, naming the file,
/// "(and N more)" when there are others.
Result<std::shared_ptr<const AnimationClip>> LoadClip(Assets& assets, const std::string& name);
Result<std::shared_ptr<const AnimatorController>> LoadController(Assets& assets, const std::string& name);

/// Validator checks: every problem of the file, each naming it.
void CheckClipFile(DataLoader& loader, const std::string& name, LoadErrors& problems);
void CheckControllerFile(DataLoader& loader, const std::string& name, LoadErrors& problems);

}  // namespace animdata
}  // namespace engine
