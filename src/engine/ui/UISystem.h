// Hit-tests the primary pointer against the UI and delivers button clicks.
//
//   UISystem& ui = UISystem::Of(world);   // once, at start-up; adds the InputSystem first
//   ...
//   if (Pointer::down() && !ui.PointerDownWasOnUI()) Shoot(Pointer::position());
//
// Draw order, which is also hit order: depth-first, pre-order (a parent before its
// children, children in sibling order), over the root objects in the world's root order;
// on one object, its graphics in component order. Later is drawn on top, so the pointer
// hits the last raycast-target graphic in that order whose rect contains it. Only
// graphics that are enabled, on active objects not marked for destruction, and inside a
// Canvas whose Canvas components on the path are all enabled take part.
//
// Only canvases take part, so the walks start at the enabled canvases on active objects,
// which register themselves here (Canvas::OnEnable / OnDisable), not at every object of the
// world; a Canvas below another one is reached through the outer one's tree.
//
// In its input phase, which runs right after the InputSystem's (it is added after it) and
// before Update, a frame with pointer edges notes whether the pointer is over the UI, then
// walks the frame's pointer edges in order: a down remembers the button it pressed, an up
// clicks that button when it is still the one under the pointer (see Button). Several
// presses and releases in one frame each count. The over/down/up answers are taken before any click handler runs,
// so a handler that hides the UI does not turn its own tap into a shot. A frame without
// pointer edges hit-tests nothing unless IsPointerOverUI is asked.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"

namespace engine {

class Button;
class Canvas;
class Graphic;

class UISystem : public EngineSystem {
 public:
  /// The world's UI system, created on first use (with the InputSystem before it). Call it
  /// at start-up or between frames, not from inside a system phase.
  static UISystem& Of(World& world);
  /// The current world's UI system, or nullptr.
  static UISystem* Current();

  /// Use Of(); constructing one directly still adds the world's InputSystem first.
  explicit UISystem(World& world);

  /// The pointer's position is over a raycast-target graphic: as at this frame's input
  /// phase when the frame had pointer edges, else as at the first call in this frame.
  bool IsPointerOverUI() const;
  /// The pointer went down this frame over a raycast-target graphic.
  bool PointerDownWasOnUI() const { return downOnUI_; }
  /// The pointer was released (or cancelled) this frame over a raycast-target graphic.
  bool PointerUpWasOnUI() const { return upOnUI_; }
  /// The button a press is held on (released over it, it will click), or nullptr.
  Button* pressedButton() const { return pressed_.get(); }

  /// The topmost raycast-target graphic at screenPoint (pixels, origin bottom-left), or
  /// nullptr. Valid until the end of the frame.
  Graphic* Raycast(Vector2 screenPoint) const;
  /// The nearest active and enabled Button on graphic's object or its ancestors, or nullptr.
  static Button* ButtonFor(const Graphic& graphic);
  /// Every graphic to draw, in draw order (appended to out). Valid until the end of the frame.
  void CollectDrawOrder(std::vector<Graphic*>& out) const;

  /// Engine-called.
  void Input() override;

  // Internal (Canvas): the enabled canvases on active objects, in no particular order.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

 private:
  template <class Visit>
  void Walk(Visit&& visit) const;
  /// The registered canvases that act as roots (no Canvas above them, no ancestor being
  /// destroyed, under a root of the world), one per object, in draw order.
  std::vector<const Canvas*> RootCanvasesInDrawOrder() const;

  World& world_;         // non-owning: the world owns this system
  InputSystem& input_;   // non-owning: added to the same world before this system
  std::vector<Canvas*> canvases_;  // non-owning: each leaves in its OnDisable, before it goes
  Ref<Button> pressed_;
  mutable bool overUI_ = false;
  mutable bool overUIKnown_ = false;  // overUI_ holds this frame's answer
  bool downOnUI_ = false;
  bool upOnUI_ = false;
};

}  // namespace engine
