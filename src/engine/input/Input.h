// What the person playing does this frame: mouse buttons, the pointer position, the
// scroll wheel and the fingers on the screen. Poll it from any step of the frame.
//
//   if (Input::GetMouseButtonDown(0)) Aim(Input::mousePosition());
//   for (int i = 0; i < Input::touchCount(); ++i) Track(Input::GetTouch(i));
//   if (Pointer::up() && !Pointer::canceled()) Release(Pointer::position());
//
// Coordinates are screen pixels with the origin at the bottom-left corner, y up (as
// Screen). The state is built once per frame, in the input phase of World::Step (after the
// fixed steps, before Update), by the current world's InputSystem; without one every query
// reads as "nothing pressed, no touches, position (0, 0)".
//
// The primary pointer. Mouse button 0 and the primary finger are one pointer, so that code
// written for the mouse works on a phone: a finger that touches down while no other finger
// is primary becomes the primary finger; its begin counts as button 0 down, its end (or
// cancellation) as button 0 up, and its position moves mousePosition. Other fingers show
// only in the touch list. With the mouse and a finger both down, the pointer is down until
// the last of them lets go (one down edge, one up edge). When the primary finger lifts, fingers still down do not take
// over (a new touch is needed), so the pointer never jumps to a finger that was resting.
//
// Edges last exactly one frame: GetMouseButtonDown/Up are true only in the frame the press
// or release was processed, and a press and release arriving between two frames show
// both in the same frame. Touches keep each phase visible for a frame instead: a finger
// that begins and ends between two frames shows Began in one frame and Ended in the next
// (its pointer edges follow the touch, so they are one frame apart too).
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase {
  Began,       // the finger touched down this frame
  Moved,       // it moved this frame
  Stationary,  // it is down and did not move this frame
  Ended,       // it lifted this frame (last frame it is listed)
  Canceled,    // the system took it away (a gesture, the app losing focus); last frame listed
};

struct Touch {
  int fingerId = -1;          // stable while the finger is down; may be reused afterwards
  Vector2 position;           // pixels, origin bottom-left
  Vector2 deltaPosition;      // pixels moved since the previous frame (0 on Began unless it moved)
  TouchPhase phase = TouchPhase::Canceled;
};

class Input {
 public:
  /// Mouse buttons are 0 (left, and the primary finger), 1 (right), 2 (middle), up to
  /// kMouseButtons - 1. Other numbers read as never pressed.
  static constexpr int kMouseButtons = 8;

  /// Pressed in this frame.
  static bool GetMouseButtonDown(int button);
  /// Held down now (true from the down frame up to, not including, the up frame).
  static bool GetMouseButton(int button);
  /// Released in this frame.
  static bool GetMouseButtonUp(int button);
  /// The pointer's last known position in pixels (mouse or primary finger).
  static Vector2 mousePosition();
  /// Wheel movement this frame; y > 0 scrolls up (away from the user).
  static Vector2 mouseScrollDelta();

  /// Fingers listed this frame, including those that ended or were cancelled this frame.
  static int touchCount();
  /// The touch at index (0 <= index < touchCount(), in the order the fingers touched
  /// down); out of range logs an error and returns a Canceled touch with fingerId -1.
  static Touch GetTouch(int index);
};

/// The primary pointer (mouse button 0 or the primary finger) in one place.
class Pointer {
 public:
  static bool down() { return Input::GetMouseButtonDown(0); }
  static bool held() { return Input::GetMouseButton(0); }
  static bool up() { return Input::GetMouseButtonUp(0); }
  /// The release this frame was a cancellation (the finger was taken away, focus was
  /// lost), not a lift: up() is true too, but it should not trigger a click or a shot.
  static bool canceled();
  static Vector2 position() { return Input::mousePosition(); }
};

}  // namespace engine
