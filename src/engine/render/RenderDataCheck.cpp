/*
 * Range-checks the camera and particle values of a whole object tree after its components exist.
 * Findings are appended to the caller's list with the file and object path, so one pass can report
 * several problems and the objects stay as they were.
 */
#include "engine/render/RenderDataCheck.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/data/FieldRanges.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

void CheckParticles(const ParticleSystem& p, FieldRanges& ranges, LoadErrors& problems, const std::string& file,
                    const std::string& path) {
  ranges.Within("maxParticles", p.maxParticles, 0, kMaxParticleCount)
      .Within("rateOverTime", p.rateOverTime, 0, kMaxParticleCount);
  for (size_t i = 0; i < p.bursts.size(); ++i) {
    // The zero-based index goes into the label, so the second burst is reported as "bursts/1
    // count".
    const std::string burst = "bursts/" + std::to_string(i);
    ranges.Within(burst + " count", p.bursts[i].count, 0, kMaxParticleCount).AtLeast(burst + " time", p.bursts[i].time, 0);
  }
  // 0 is the shortest cycle the system itself allows; a tiny positive one never ends a frame.
  if (p.loop && p.duration > 0 && p.duration < kMinLoopSeconds) {
    // Built by hand because the accepted values have a gap between 0 and the minimum, which one
    // Within range cannot express.
    std::ostringstream o;
    o << "ParticleSystem duration " << p.duration << " must be 0 or at least " << kMinLoopSeconds << " when it loops";
    problems.Add({file, path, o.str()});
  }
}

}  // namespace

void CheckRenderData(GameObject& root, const std::string& file, LoadErrors& problems) {
  ForEachObjectPath(root, [&](GameObject& o, const std::string& path) {
    // The far plane's bound is this camera's own near plane: with near at 0.5, far is held against
    // 0.5.
    if (auto* camera = o.GetComponent<Camera>())
      FieldRanges(problems, file, path, "Camera")
          .Above("nearClipPlane", camera->nearClipPlane, 0)
          .Above("farClipPlane", camera->farClipPlane, camera->nearClipPlane)
          .Within("fieldOfView", camera->fieldOfView, 1, 179);
    if (auto* particles = o.GetComponent<ParticleSystem>()) {
      FieldRanges ranges(problems, file, path, "ParticleSystem");
      CheckParticles(*particles, ranges, problems, file, path);
    }
  });
}

}  // namespace engine
