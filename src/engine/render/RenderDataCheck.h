// The camera and particle values a data file must keep in range, checked on its loaded
// (dormant) object trees by the data validator (registered by the app).
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {

class GameObject;

/// Appends one problem per out-of-range value at or below root: a Camera's nearClipPlane
/// (above 0), farClipPlane (above nearClipPlane) and fieldOfView (1-179 degrees); a
/// ParticleSystem's maxParticles, rateOverTime and burst counts (0 to kMaxParticleCount),
/// burst times (at least 0) and, when it loops, a duration of 0 or at least
/// kMinLoopSeconds. file is the data file's display name; each problem's path names the
/// object ("/Level/Smoke").
void CheckRenderData(GameObject& root, const std::string& file, LoadErrors& problems);

/// More particles than a phone can draw, and a pool that size would not fit in memory.
inline constexpr int kMaxParticleCount = 100000;
/// A shorter loop would step through cycles of nearly no time within every frame.
inline constexpr float kMinLoopSeconds = 0.001f;

}  // namespace engine
