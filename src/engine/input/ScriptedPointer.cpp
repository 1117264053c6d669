/*
 * Builds a timeline of input frames and replays it one frame per Poll. The script methods all end
 * up appending to frames_, directly or by way of Append, and touch no input themselves. Poll takes
 * the oldest frame and passes its actions to Send, which turns them into mouse or touch events.
 * The mode, finger id and down_ are therefore read at playback time, not when the script is
 * written.
 */
#include "engine/input/ScriptedPointer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

ScriptedPointer& ScriptedPointer::Of(World& world) {
  InputSystem& input = InputSystem::Of(world);
  auto isPlain = [](const ScriptedPointer& p) { return !p.dedicatedFinger_; };
  // Dedicated fingers are filtered out, so the plain pointer stays separate from finger 0.
  if (auto* existing = input.FindSource<ScriptedPointer>(isPlain)) return *existing;
  return static_cast<ScriptedPointer&>(input.AddSource(std::make_unique<ScriptedPointer>()));
}

ScriptedPointer& ScriptedPointer::Finger(World& world, int fingerId) {
  InputSystem& input = InputSystem::Of(world);
  // Clamped before the search, so that ids -3 and 0 find the same finger instead of adding two.
  fingerId = std::max(0, fingerId);
  auto isThatFinger = [fingerId](const ScriptedPointer& p) { return p.dedicatedFinger_ && p.fingerId_ == fingerId; };
  if (auto* existing = input.FindSource<ScriptedPointer>(isThatFinger)) return *existing;
  auto finger = std::make_unique<ScriptedPointer>();
  finger->asTouch_ = true;
  finger->fingerId_ = fingerId;
  finger->dedicatedFinger_ = true;
  return static_cast<ScriptedPointer&>(input.AddSource(std::move(finger)));
}

ScriptedPointer& ScriptedPointer::Append(std::initializer_list<Action> actions) {
  Frame f;
  // A Frame has room for two actions, so no caller may pass more.
  for (const Action& a : actions) f.actions[f.count++] = a;
  frames_.push_back(f);
  return *this;
}

ScriptedPointer& ScriptedPointer::Press(Vector2 pos) { return Append({{Action::Down, pos}}); }
ScriptedPointer& ScriptedPointer::Release(Vector2 pos) { return Append({{Action::Up, pos}}); }
ScriptedPointer& ScriptedPointer::MoveTo(Vector2 pos) { return Append({{Action::Move, pos}}); }
ScriptedPointer& ScriptedPointer::TapWithinFrame(Vector2 pos) {
  return Append({{Action::Down, pos}, {Action::Up, pos}});
}

ScriptedPointer& ScriptedPointer::Hold(Vector2 pos, int frames) {
  Press(pos);
  // Press already fills the first held frame: Hold(pos, 30) queues 1 + 29 + 1 = 31 frames.
  Wait(std::max(1, frames) - 1);
  return Release(pos);
}

ScriptedPointer& ScriptedPointer::Drag(Vector2 from, Vector2 to, int frames) {
  frames = std::max(1, frames);
  Press(from);
  // The cast avoids integer division. From x = 0 to 100 in 4 frames the moves land on 25, 50, 75
  // and 100.
  for (int i = 1; i <= frames; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / frames));
  return Release(to);
}

ScriptedPointer& ScriptedPointer::Wait(int frames) {
  if (frames < 0) Log::Warning(engine::LogCategory::Input, "ScriptedPointer::Wait(", frames, "): negative frame count ignored");
  // An empty frame sends nothing but still uses up one Poll.
  for (int i = 0; i < frames; ++i) frames_.push_back(Frame{});
  return *this;
}

void ScriptedPointer::SetTouchMode(bool asTouch, int fingerId) {
  if (dedicatedFinger_) {
    Log::Warning(engine::LogCategory::Input, "ScriptedPointer: a scripted finger keeps its finger id ", fingerId_);
    return;
  }
  // The switch still happens after this warning, so the coming release goes through the new path.
  if (down_) Log::Warning(engine::LogCategory::Input, "ScriptedPointer: input mode changed while the pointer is down");
  asTouch_ = asTouch;
  fingerId_ = std::max(0, fingerId);
}

void ScriptedPointer::Poll(InputSystem& input) {
  if (frames_.empty()) return;
  // Copied because pop_front destroys the front element.
  Frame f = frames_.front();
  frames_.pop_front();
  for (int i = 0; i < f.count; ++i) Send(input, f.actions[i]);
}

void ScriptedPointer::Send(InputSystem& input, const Action& a) {
  switch (a.kind) {
    case Action::Down:
      down_ = true;
      if (asTouch_) {
        input.QueueTouch(fingerId_, TouchPhase::Began, a.pos);
      } else {
        input.QueueMouseButton(0, true, a.pos);
      }
      break;
    case Action::Up:
      down_ = false;
      if (asTouch_) {
        input.QueueTouch(fingerId_, TouchPhase::Ended, a.pos);
      } else {
        input.QueueMouseButton(0, false, a.pos);
      }
      break;
    case Action::Move:
      // A mouse also moves with the button up; a finger that is up has no touch to move, so its
      // frame passes silently.
      if (!asTouch_) {
        input.QueueMouseMove(a.pos);
      } else if (down_) {
        input.QueueTouch(fingerId_, TouchPhase::Moved, a.pos);
      }
      break;
  }
}

}  // namespace engine
