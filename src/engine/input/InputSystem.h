// Turns the raw input events of a back end into the per-frame state that Input and
// Pointer report.
//
//   InputSystem& input = InputSystem::Of(world);    // once, at start-up
//   input.QueueMouseButton(0, true, {120, 300});     // from the platform's event pump
//   world.Step(1.0 / 60);                            // the input phase applies it
//
// Back ends call the Queue functions whenever events arrive (between frames, or from code
// during a frame: those show in the next frame). In its input phase the system first lets
// its sources (ScriptedPointer) queue theirs, then applies every queued event in arrival
// order: this frame's edges are reset first, so each lasts one frame, and nothing queued is
// lost, however many events arrive between two frames.
//
// Positions are screen pixels with the origin at the bottom-left, y up. A back end whose
// events count from the top (SDL) flips them: y = Screen::height() - 1 - sdlY. It should
// also keep SDL from sending mouse events synthesised from touches (or drop those with
// SDL_TOUCH_MOUSEID): touches reach the primary pointer here already.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

class InputSystem;

/// Something that produces input events each frame on its own (a script, a replay).
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Called at the start of each input phase; queue this frame's events on input.
  virtual void Poll(InputSystem& input) = 0;
};

/// One change of the primary pointer in this frame, in the order they happened.
struct PointerEdge {
  enum Kind { Down, Up, Cancel };
  Kind kind;
  Vector2 position;  // pixels, where it happened
};

class InputSystem : public EngineSystem {
 public:
  /// The world's input system, created and added on first use. Call it at start-up (or
  /// between frames): systems added from inside a system phase are not allowed.
  static InputSystem& Of(World& world);
  /// The current world's input system, or nullptr (no world, or none added).
  static InputSystem* Current();

  // --- raw events (back ends) ---
  /// Button 0..Input::kMouseButtons-1 went down (down == true) or up at pos.
  void QueueMouseButton(int button, bool down, Vector2 pos);
  void QueueMouseMove(Vector2 pos);
  /// Wheel movement (y > 0 up); several in a frame add up.
  void QueueMouseWheel(Vector2 delta);
  /// A finger event: Began when it touches, Moved, Stationary (no change), Ended when it
  /// lifts, Canceled when the system takes it away.
  void QueueTouch(int fingerId, TouchPhase phase, Vector2 pos);
  /// Focus lost or app sent to the background: every held button is released and every
  /// finger cancelled in the next frame, as cancellations (Pointer::canceled()).
  void QueueCancelAll();

  /// Takes ownership of a source polled at the start of every input phase, in the order
  /// added. Returns it for convenience.
  InputSource& AddSource(std::unique_ptr<InputSource> source);
  template <class S>
  S* GetSource() const;
  /// The first source of type S for which pred(const S&) holds, or nullptr.
  template <class S, class Pred>
  S* FindSource(Pred pred) const;

  // --- this frame's state (what Input and Pointer read) ---
  bool buttonDown(int button) const { return Valid(button) && buttons_[button].down; }
  bool buttonHeld(int button) const;
  bool buttonUp(int button) const { return Valid(button) && buttons_[button].up; }
  Vector2 pointerPosition() const { return pointerPosition_; }
  bool pointerCanceled() const { return pointerCanceled_; }
  Vector2 scrollDelta() const { return scrollDelta_; }
  const std::vector<Touch>& touches() const { return touches_; }
  /// The primary pointer's downs, ups and cancellations of this frame, oldest first (a
  /// press and release between two frames gives two edges). Valid until the next input phase.
  const std::vector<PointerEdge>& pointerEdges() const { return pointerEdges_; }
  /// Finger id of the primary finger, or -1 when no finger is primary.
  int primaryFingerId() const { return primaryFinger_; }

  /// Builds this frame's state from the queued events (engine-called).
  void Input() override;

  /// Events kept waiting at most; beyond that new ones are dropped with a warning (a back
  /// end flooding the queue must not exhaust memory).
  static constexpr size_t kMaxQueuedEvents = 4096;

 private:
  struct RawEvent {
    enum Kind { MouseButton, MouseMove, MouseWheel, TouchEvent, CancelAll } kind;
    int code = 0;  // button or finger id
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    Vector2 pos;
  };
  struct ButtonState {
    bool held = false, down = false, up = false;
  };

  static bool Valid(int button) { return button >= 0 && button < engine::Input::kMouseButtons; }
  void Queue(const RawEvent& e);
  void BeginFrame();
  void ApplyMouseButton(const RawEvent& e);
  /// False when the event has to wait for the next frame (see Input.h on touch phases).
  bool ApplyTouch(const RawEvent& e);
  void ApplyOrDeferTouch(const RawEvent& e);
  void ApplyCancelAll();
  void PrimaryEdge(PointerEdge::Kind kind, Vector2 pos);
  /// Sets one of the two holders of the primary pointer (mouse button 0, primary finger).
  void SetPrimaryHold(bool* holder, bool held, PointerEdge::Kind release, Vector2 pos);
  Touch* FindTouch(int fingerId);

  std::vector<RawEvent> queue_;     // arrived since the last input phase
  std::vector<RawEvent> deferred_;  // touch events held back to the next frame
  std::vector<RawEvent> working_;   // reused buffer of the events being applied
  std::vector<int> deferredFingers_;
  std::vector<std::unique_ptr<InputSource>> sources_;
  bool warnedFlood_ = false;

  std::array<ButtonState, engine::Input::kMouseButtons> buttons_{};
  Vector2 pointerPosition_;
  Vector2 scrollDelta_;
  bool pointerCanceled_ = false;
  std::vector<Touch> touches_;
  std::vector<PointerEdge> pointerEdges_;
  int primaryFinger_ = -1;
  bool primaryFingerHeld_ = false;
};

template <class S>
S* InputSystem::GetSource() const {
  return FindSource<S>([](const S&) { return true; });
}

template <class S, class Pred>
S* InputSystem::FindSource(Pred pred) const {
  for (const auto& s : sources_)
    if (auto* typed = dynamic_cast<S*>(s.get()); typed && pred(*typed)) return typed;
  return nullptr;
}

}  // namespace engine
