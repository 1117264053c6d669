#include "packages/destruction/FracturePiece.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace packages {
namespace {

// Every enabled piece of every world: few and short-lived, so a flat list beats a map by
// world. Entries leave in OnDisable, which also runs before destruction and teardown.
std::vector<FracturePiece*>& AlivePieces() {
  static std::vector<FracturePiece*> pieces;
  return pieces;
}

}  // namespace

int FracturePiece::AliveIn(const engine::World& world) {
  int count = 0;
  for (const FracturePiece* p : AlivePieces())
    if (&p->gameObject().world() == &world) ++count;
  return count;
}

void FracturePiece::OnEnable() {
  age_ = 0;
  fullScale_ = transform().localScale();
  aliveIndex_ = static_cast<int>(AlivePieces().size());
  AlivePieces().push_back(this);
}

void FracturePiece::OnDisable() {
  auto& pieces = AlivePieces();
  pieces[aliveIndex_] = pieces.back();
  pieces[aliveIndex_]->aliveIndex_ = aliveIndex_;
  pieces.pop_back();
  aliveIndex_ = -1;
}

void FracturePiece::Update() {
  if (lifetime <= 0 || gameObject().destroyRequested()) return;
  age_ += engine::Time::deltaTime();
  float fadeAge = age_ - lifetime;
  if (fadeAge < 0) return;
  if (fadeAge >= fadeSeconds) {
    gameObject().world().Destroy(&gameObject());
    return;
  }
  transform().SetLocalScale(fullScale_ * (1.0f - fadeAge / fadeSeconds));
}

}  // namespace packages
