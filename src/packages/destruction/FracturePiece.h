// One chunk of a broken FractureBody, made by the body when it prepares its pieces. Once
// set loose it lives `lifetime` seconds, then shrinks away over `fadeSeconds` and destroys
// its object, so broken props do not fill a level with bodies.
//
// A piece counts as alive while its object is active (set loose and not yet destroyed);
// frozen pieces wait inactive and do not count.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class World;
}

namespace packages {

class FracturePiece : public engine::Component {
 public:
  /// Seconds from being set loose until the fade starts; ≤ 0 keeps the piece for good.
  float lifetime = 0;
  /// Seconds of the shrink before the piece is destroyed (≥ 0; 0 removes it at once).
  float fadeSeconds = 0.5f;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("lifetime", &FracturePiece::lifetime).Field("fadeSeconds", &FracturePiece::fadeSeconds);
  }

  /// Pieces alive in world right now (for tools and benchmarks).
  static int AliveIn(const engine::World& world);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float age_ = 0;               // s since set loose (scaled time)
  engine::Vector3 fullScale_;   // local scale when set loose
  int aliveIndex_ = -1;         // place in the alive list while enabled
};

}  // namespace packages
