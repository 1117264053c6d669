/*
 * Drives a paint explosion from creation to its end. Awake gathers the painters, emitters and end
 * points, Init fills them with sizes and positions, and Update grows the shared radius by age
 * until the object is destroyed. Awake must come before Init, which reaches only the painters
 * already gathered.
 */
#include "paint/PaintExplosionBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "packages/meshpaint/DecalPainter.h"
#include "packages/meshpaint/HitBetween.h"
#include "packages/meshpaint/HitNearby.h"
#include "packages/meshpaint/SpherePainter.h"

namespace game {

void PaintExplosion::Awake() {
  hitNearby = GetComponent<packages::HitNearby>();
  hitBetween = GetComponent<packages::HitBetween>();
  std::vector<packages::SpherePainter*> spheres;
  gameObject().GetComponents(spheres);
  paintSpheres.assign(spheres.begin(), spheres.end());
  std::vector<packages::DecalPainter*> decals;
  gameObject().GetComponents(decals);
  paintDecals.assign(decals.begin(), decals.end());
  transform1 = transform().GetChild(0);
  transform2 = transform().GetChild(1);
}

void PaintExplosion::Init(engine::Vector3 startPosition, engine::Vector3 targetPosition, float start, float final,
                          float life) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(life > 0) || !std::isfinite(life)) {
    engine::Log::Warning(engine::LogCategory::Game, "Paint explosion \"", gameObject().name, "\": lifetime ", life,
                         " s is not a finite number above 0; it ends without painting");
    gameObject().SetActive(false);  // its emitters must not paint this frame either
    engine::Destroy(&gameObject());
    return;
  }
  startRadius = start;
  finalRadius = final;
  lifeTime = life;
  // Both ends lie one d beyond the given points, so the span is three times their distance. With
  // start at x = 10 and target at x = 8, d is −2: transform2 goes to 12 and transform1 to 6.
  const engine::Vector3 d = targetPosition - startPosition;
  if (engine::Transform* t = transform2.get()) t->SetPosition(startPosition - d);
  if (engine::Transform* t = transform1.get()) t->SetPosition(targetPosition + d);
  const float angle = engine::Random::Range(-179.0f, 179.0f);
  ForEachPainter([&](packages::Painter& p) {
    p.radius = startRadius;
    p.angle = angle;
  });
}

// The body is in this .cpp, so only code here can instantiate it; a derived class elsewhere goes
// through SetRadius.
template <class F>
void PaintExplosion::ForEachPainter(F&& f) {
  for (const auto& p : paintSpheres)
    if (p) f(*p);
  for (const auto& p : paintDecals)
    if (p) f(*p);
}

void PaintExplosion::SetRadius(float radius) {
  ForEachPainter([radius](packages::Painter& p) { p.radius = radius; });
}

void PaintExplosion::Update() {
  // Init refuses a lifetime that is not above 0; a field set by hand to one paints once
  // at the final size and ends.
  const float t = lifeTime > 0 ? std::clamp(lifeTimeCurrent / lifeTime, 0.0f, 1.0f) : 1.0f;
  // The radius is set before the age advances, so the first frame paints at startRadius. From 0.2
  // to 0.5 over 0.15 s, an age of 0.05 gives t = 1/3 and a radius of 0.3.
  SetRadius(startRadius + (finalRadius - startRadius) * t);
  lifeTimeCurrent += engine::Time::deltaTime();
  if (!(lifeTimeCurrent < lifeTime)) engine::Destroy(&gameObject());  // a NaN lifetime ends too
}

std::string PaintExplosion::Problem() const {
  const int children = transform().childCount();
  if (children >= 2) return "";
  return "has " + std::to_string(children) + (children == 1 ? " child" : " children") +
         ", needs two (the ends of the bullet's path)";
}

// Either emitter may be absent; the other still takes the interval.
void PaintExplosion::SetInterval(float interval) {
  if (packages::HitNearby* h = hitNearby.get()) h->interval = interval;
  if (packages::HitBetween* h = hitBetween.get()) h->interval = interval;
}

}  // namespace game
