/*
 * Walks an object tree from the root down and turns each paint set-up fault it finds into an entry
 * of the caller's problem list. One Checker serves one tree and keeps the current object's path as
 * shared state, which Add stamps on every message. Walk therefore sets the path first, then runs
 * the checks, then descends. The checks only read components, and an object that lacks the
 * component in question passes.
 */
#include "paint/PaintDataCheck.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "common/PrefabManager.h"
#include "common/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/FieldRanges.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/PaintableTexture.h"
#include "paint/PaintExplosionBase.h"
#include "paint/PaintTrigger.h"
#include "paint/PaintableSurface.h"
#include "paint/PaintableTrap.h"
#include "paint/PaintableTrapShader.h"

namespace game {
namespace {

// NaN fails the comparison and infinity fails isfinite, so both are refused along with zero and
// negative numbers.
bool IsLifetime(float seconds) { return seconds > 0 && std::isfinite(seconds); }

// Stream formatting keeps messages short: 0.15 reads "0.15", where std::to_string would give
// "0.150000".
std::string Seconds(float s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

// Holds references to the file name and the problem list, so both must outlive it; CheckPaintData
// uses it as a temporary within one call.
class Checker {
 public:
  Checker(const std::string& file, engine::LoadErrors& problems) : file_(file), problems_(problems) {}

  // Builds the path from the parent's: a root "Level" called with "" becomes "/Level", and its
  // child "Ground" becomes "/Level/Ground".
  void Walk(engine::GameObject& o, const std::string& parentPath) {
    path_ = parentPath + "/" + o.name;
    CheckPaintable(o);
    CheckSurface(o);
    CheckLifetimes(o);
    CheckRadii(o);
    CheckPrefabs(o);
    // Problem is virtual, so each explosion kind adds its own conditions here without the checker
    // knowing the kinds.
    if (auto* explosion = o.GetComponent<PaintExplosionBase>())
      if (std::string p = explosion->Problem(); !p.empty()) Add("paint explosion " + p);
    // The copy is needed because Walk takes the parent path by reference and overwrites path_. If
    // path_ itself were passed, the second of two children A and B would be reported as
    // "/Level/A/B" instead of "/Level/B".
    const std::string here = path_;
    for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), here);
  }

 private:
  void Add(std::string message) { problems_.Add({file_, path_, std::move(message)}); }

  void CheckPaintable(engine::GameObject& o) {
    if (!o.GetComponent<packages::Paintable>()) return;
    auto* renderer = o.GetComponent<engine::MeshRenderer>();
    // Stops here because the texture checks below need the renderer.
    if (!renderer) return Add("Paintable without a MeshRenderer: it stays unpainted");
    std::vector<packages::PaintableTexture*> textures;
    o.GetComponents(textures);
    for (const packages::PaintableTexture* t : textures)
      if (std::string problem = t->SetUpProblem(*renderer); !problem.empty())
        Add("PaintableTexture: " + problem + "; it stays unpainted");
  }

  void CheckSurface(engine::GameObject& o) {
    if (!o.GetComponent<PaintableSurface>()) return;
    std::vector<packages::PaintableTexture*> textures;
    o.GetComponents(textures);
    for (const packages::PaintableTexture* t : textures)
      if (t->group != PaintableSurface::kBaseMapGroup && t->group != PaintableSurface::kEmissionGroup)
        Add("PaintableTexture group " + std::to_string(t->group) +
            " is neither the base map's (0) nor the emission's (60): the surface gives it nothing to reveal");
  }

  // A trigger's own lifetime counts only with customPaintStats, as in PaintTrigger::SizesFor;
  // otherwise the project's value is used, and that one is checked on the settings object.
  void CheckLifetimes(engine::GameObject& o) {
    if (auto* t = o.GetComponent<PaintTrigger>(); t && t->customPaintStats && !IsLifetime(t->paintLifetime))
      Add("PaintTrigger paintLifetime " + Seconds(t->paintLifetime) + " s must be above 0");
    if (auto* s = o.GetComponent<ProjectSettings>(); s && !IsLifetime(s->paintLifetime))
      Add("ProjectSettings paintLifetime " + Seconds(s->paintLifetime) + " s must be above 0");
  }

  // A paint blob of no size paints nothing; a fill over no hits or no time is a division by 0.
  void CheckRadii(engine::GameObject& o) {
    // Created per component, so that it takes the path and type name of the object being checked
    // at that moment.
    const auto ranges = [&](const char* type) { return engine::FieldRanges(problems_, file_, path_, type); };
    if (auto* s = o.GetComponent<ProjectSettings>())
      ranges("ProjectSettings").Above("paintStartRadius", s->paintStartRadius, 0).Above("paintFinalRadius", s->paintFinalRadius, 0);
    if (auto* t = o.GetComponent<PaintTrigger>(); t && t->customPaintStats)
      ranges("PaintTrigger").Above("paintStartRadius", t->paintStartRadius, 0).Above("paintFinalRadius", t->paintFinalRadius, 0);
    // The trap's lifetime is tested here with its radii and not in CheckLifetimes.
    if (auto* t = o.GetComponent<PaintableTrap>())
      ranges("PaintableTrap")
          .Above("paintStartRadius", t->paintStartRadius, 0)
          .Above("paintFinalRadius", t->paintFinalRadius, 0)
          .Above("paintLifetime", t->paintLifetime, 0);
    if (auto* t = o.GetComponent<PaintableTrapShader>())
      ranges("PaintableTrapShader").Above("hitsToPaint", t->hitsToPaint, 0).Above("paintTimeDefault", t->paintTimeDefault, 0);
  }

  void CheckPrefabs(engine::GameObject& o) {
    auto* prefabs = o.GetComponent<PrefabManager>();
    if (!prefabs) return;
    const std::pair<const char*, engine::GameObject*> explosions[] = {
        {"prefabPaintExplosionDecal", prefabs->prefabPaintExplosionDecal.get()},
        {"prefabPaintExplosionSphere", prefabs->prefabPaintExplosionSphere.get()},
        {"prefabPaintExplosionDecalPaintCustom", prefabs->prefabPaintExplosionDecalPaintCustom.get()}};
    // The two faults exclude each other: the null test comes first because the second test and its
    // message read the template.
    for (auto [field, proto] : explosions) {
      if (!proto)
        Add(std::string("PrefabManager has no ") + field + ": triggers of that kind paint nothing");
      else if (!proto->GetComponent<PaintExplosionBase>())
        Add(std::string("PrefabManager ") + field + " \"" + proto->name + "\" carries no PaintExplosionBase");
    }
    if (!prefabs->prefabParticlePaintExplosion)
      Add("PrefabManager has no prefabParticlePaintExplosion: paint hits make no splash");
  }

  const std::string& file_;
  engine::LoadErrors& problems_;
  std::string path_;
};

}  // namespace

void CheckPaintData(engine::GameObject& root, const std::string& file, engine::LoadErrors& problems) {
  Checker(file, problems).Walk(root, "");
}

}  // namespace game
