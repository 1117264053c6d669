// An object that takes paint: the owner of the PaintableTexture components of its object.
// Activation prepares them (each bakes its texel map and puts its writable texture on the
// renderer's material); until then the object looks as it was and paint passes it by.
//
//   { "type": "Paintable", "activation": "OnFirstPaint" },
//   { "type": "PaintableTexture", "group": 0, "slot": 0, "property": "_BaseMap" }
//
//   paintable->activating.AddListener(this, &Surface::OnActivating);  // before the bake
//   paintable->activated.AddListener(this, &Surface::OnActivated);    // after it
//   paintable->Activate();                                            // or let activation do it
//
// Activation runs once: activating, then every texture's bake, then activated, all within
// the Activate call. An object without a MeshRenderer (or whose textures cannot bake)
// still activates, with one log line per problem, and stays unpainted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "packages/meshpaint/PaintBrush.h"
#include "packages/meshpaint/PaintCanvas.h"

namespace packages {

class PaintableTexture;

/// When a Paintable activates by itself.
enum class PaintableActivation : uint8_t {
  OnStart,       // in its Start step
  OnFirstPaint,  // when a brush first reaches it (the default: after any set-up of the game's)
  Manual,        // only through Activate(); paint before that is ignored
};
inline std::span<const engine::EnumEntry<PaintableActivation>> EnumValueNames(PaintableActivation) {
  static constexpr engine::EnumEntry<PaintableActivation> entries[] = {{"OnStart", PaintableActivation::OnStart},
                                                                      {"OnFirstPaint", PaintableActivation::OnFirstPaint},
                                                                      {"Manual", PaintableActivation::Manual}};
  return entries;
}

class Paintable : public engine::Component {
 public:
  PaintableActivation activation = PaintableActivation::OnFirstPaint;

  /// Raised when activation begins, before the textures are prepared (a listener may still
  /// change the renderer's materials: the textures go onto what it leaves there).
  engine::Event<> activating;
  /// Raised once the textures are prepared (a listener may set their source textures).
  engine::Event<> activated;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("activation", &Paintable::activation);
  }

  /// Activates now if not yet activated (a call while activating is ignored).
  void Activate();
  bool isActivated() const { return state_ == State::Activated; }

  /// Paints brush into the textures of brush.group, activating first when the setting is
  /// OnFirstPaint. Returns the summed result over those textures (nothing before
  /// activation). Allocates nothing once activated.
  StrokeResult Paint(const PaintBrush& brush);

  /// The textures prepared at activation, in component order (empty before). Valid while
  /// this object lives.
  std::span<PaintableTexture* const> textures() const { return textures_; }

  void Start() override;

 private:
  enum class State : uint8_t { Inactive, Activating, Activated };

  State state_ = State::Inactive;
  // Non-owning: components of this same object, so they live as long as it does (a texture
  // destroyed on its own unregisters itself in OnDestroy).
  std::vector<PaintableTexture*> textures_;

  friend class PaintableTexture;
  void Forget(const PaintableTexture& texture);
};

}  // namespace packages
