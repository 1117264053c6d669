// A pointer driven by a script instead of a person: tests and the headless runner queue
// taps, holds and drags at screen positions, and the world's InputSystem plays them back,
// one scripted frame per input phase, exactly as if a back end had sent the events.
//
//   ScriptedPointer& pointer = ScriptedPointer::Of(world);
//   pointer.Tap({540, 200});              // next frame: down; the frame after: up
//   pointer.Wait(10).Hold({100, 100}, 30);
//   while (!pointer.idle()) world.Step(1.0 / 60);
//
// The script is a timeline: each call appends its frames after those already queued, and
// the first queued frame plays in the next input phase. Positions are screen pixels,
// origin bottom-left. By default the script drives mouse button 0; SetTouchMode makes it
// drive one finger instead (the same primary pointer, through the touch path).
// Multi-touch gestures use more scripted fingers, each with its own timeline, all played
// in the same input phases:
//
//   ScriptedPointer::Finger(world, 0).Drag({500, 800}, {450, 800}, 10);  // a pinch
//   ScriptedPointer::Finger(world, 1).Drag({600, 800}, {650, 800}, 10);
// Deterministic: the same script gives the same input, frame by frame.
#pragma once

#include <deque>
#include <initializer_list>

#include "engine/input/InputSystem.h"

namespace engine {

class ScriptedPointer : public InputSource {
 public:
  /// The world's scripted pointer, created on first use (owned by its InputSystem, which
  /// is created too when missing).
  static ScriptedPointer& Of(World& world);
  /// The world's scripted finger fingerId (>= 0; negative ids count as 0), created on
  /// first use and always in touch mode. It is a pointer of its own, apart from Of(world).
  static ScriptedPointer& Finger(World& world, int fingerId);

  /// Down at pos (1 frame).
  ScriptedPointer& Press(Vector2 pos);
  /// Up at pos (1 frame).
  ScriptedPointer& Release(Vector2 pos);
  /// The pointer moves to pos (1 frame). As a finger it moves only while pressed.
  ScriptedPointer& MoveTo(Vector2 pos);
  /// Down in the next frame, up in the one after (2 frames).
  ScriptedPointer& Tap(Vector2 pos) { return Hold(pos, 1); }
  /// Down and up both arrive before the same frame (1 frame), like a very quick tap.
  ScriptedPointer& TapWithinFrame(Vector2 pos);
  /// Down, held for frames frames (the down frame included), then up (frames + 1 frames).
  /// frames below 1 count as 1.
  ScriptedPointer& Hold(Vector2 pos, int frames);
  /// Down at from, frames moves along the straight line ending at to, then up at to
  /// (frames + 2 frames). frames below 1 count as 1.
  ScriptedPointer& Drag(Vector2 from, Vector2 to, int frames);
  /// Nothing happens for frames frames.
  ScriptedPointer& Wait(int frames);
  /// Forgets what has not played yet (a pointer held down stays down).
  void Clear() { frames_.clear(); }

  /// Everything queued has played.
  bool idle() const { return frames_.empty(); }
  int pendingFrames() const { return static_cast<int>(frames_.size()); }
  /// Drive finger fingerId (true) or mouse button 0 (false, the default). Applies to the
  /// frames played from now on; switch while the pointer is up.
  /// A scripted finger (from Finger) keeps its touch mode and finger id: this is ignored
  /// with a warning.
  void SetTouchMode(bool asTouch, int fingerId = 0);

  void Poll(InputSystem& input) override;

 private:
  struct Action {
    enum Kind { Down, Up, Move } kind;
    Vector2 pos;
  };
  struct Frame {
    Action actions[2];
    int count = 0;
  };
  ScriptedPointer& Append(std::initializer_list<Action> actions);
  void Send(InputSystem& input, const Action& a);

  std::deque<Frame> frames_;
  bool asTouch_ = false;
  int fingerId_ = 0;
  bool down_ = false;  // as played so far
  bool dedicatedFinger_ = false;  // made by Finger: its mode and id are fixed
};

}  // namespace engine
