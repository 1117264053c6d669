#include "app/Registration.h"

#if __has_include("engine/physics/RegisterPhysics.h")
#include "engine/physics/RegisterPhysics.h"
#define SPLASHRUSH_HAS_PHYSICS 1
#endif

namespace app {

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
#ifdef SPLASHRUSH_HAS_PHYSICS
  engine::RegisterPhysicsComponents();
#endif
}

}  // namespace app
