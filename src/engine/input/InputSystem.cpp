#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

InputSystem& InputSystem::Of(World& world) {
  if (auto* existing = world.GetSystem<InputSystem>()) return *existing;
  return world.AddSystem(std::make_unique<InputSystem>());
}

InputSystem* InputSystem::Current() {
  World* world = World::CurrentOrNull();
  return world ? world->GetSystem<InputSystem>() : nullptr;
}

// --- raw events -------------------------------------------------------------------------

void InputSystem::Queue(const RawEvent& e) {
  if (queue_.size() >= kMaxQueuedEvents) {
    if (!warnedFlood_) Log::Warning(engine::LogCategory::Input, "Input: more than ", kMaxQueuedEvents, " events in one frame, dropping the rest");
    warnedFlood_ = true;
    return;
  }
  queue_.push_back(e);
}

void InputSystem::QueueMouseButton(int button, bool down, Vector2 pos) {
  if (!Valid(button)) {
    Log::Warning(engine::LogCategory::Input, "Input: mouse button ", button, " ignored (0-", engine::Input::kMouseButtons - 1, " are tracked)");
    return;
  }
  Queue({RawEvent::MouseButton, button, down, TouchPhase::Began, pos});
}

void InputSystem::QueueMouseMove(Vector2 pos) { Queue({RawEvent::MouseMove, 0, false, TouchPhase::Began, pos}); }

void InputSystem::QueueMouseWheel(Vector2 delta) {
  Queue({RawEvent::MouseWheel, 0, false, TouchPhase::Began, delta});
}

void InputSystem::QueueTouch(int fingerId, TouchPhase phase, Vector2 pos) {
  if (fingerId < 0) {
    Log::Warning(engine::LogCategory::Input, "Input: touch with finger id ", fingerId, " ignored (ids are 0 or more)");
    return;
  }
  Queue({RawEvent::TouchEvent, fingerId, false, phase, pos});
}

void InputSystem::QueueCancelAll() { Queue({RawEvent::CancelAll, 0, false, TouchPhase::Canceled, {}}); }

InputSource& InputSystem::AddSource(std::unique_ptr<InputSource> source) {
  sources_.push_back(std::move(source));
  return *sources_.back();
}

bool InputSystem::buttonHeld(int button) const {
  if (!Valid(button)) return false;
  return buttons_[button].held || (button == 0 && primaryFingerHeld_);
}

// --- the input phase ----------------------------------------------------------------------

void InputSystem::Input() {
  for (auto& source : sources_) source->Poll(*this);
  BeginFrame();

  // Events held back last frame are older than anything queued since, so they go first.
  working_.clear();
  working_.swap(deferred_);
  working_.insert(working_.end(), queue_.begin(), queue_.end());
  queue_.clear();
  deferredFingers_.clear();

  for (const RawEvent& e : working_) {
    switch (e.kind) {
      case RawEvent::MouseButton:
        ApplyMouseButton(e);
        break;
      case RawEvent::MouseMove:
        pointerPosition_ = e.pos;
        break;
      case RawEvent::MouseWheel:
        scrollDelta_ += e.pos;
        break;
      case RawEvent::TouchEvent:
        ApplyOrDeferTouch(e);
        break;
      case RawEvent::CancelAll:
        ApplyCancelAll();
        break;
    }
  }
}

void InputSystem::BeginFrame() {
  for (ButtonState& b : buttons_) b.down = b.up = false;
  scrollDelta_ = {};
  pointerCanceled_ = false;
  pointerEdges_.clear();
  // Ended and cancelled touches were listed for their last frame.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

void InputSystem::PrimaryEdge(PointerEdge::Kind kind, Vector2 pos) {
  pointerEdges_.push_back({kind, pos});
  if (kind == PointerEdge::Down) {
    buttons_[0].down = true;
  } else {
    buttons_[0].up = true;
    pointerCanceled_ = kind == PointerEdge::Cancel;
  }
}

void InputSystem::ApplyMouseButton(const RawEvent& e) {
  pointerPosition_ = e.pos;
  ButtonState& b = buttons_[e.code];
  if (e.down == b.held) return;  // a repeated press or a release of a button not held
  if (e.code == 0) {
    SetPrimaryHold(&b.held, e.down, PointerEdge::Up, e.pos);
  } else {
    b.held = e.down;
    (e.down ? b.down : b.up) = true;
  }
}

void InputSystem::SetPrimaryHold(bool* holder, bool held, PointerEdge::Kind release, Vector2 pos) {
  // Mouse button 0 and the primary finger hold one pointer: it goes down when the first
  // of them presses and up when the last lets go, so using both never doubles an edge.
  const bool before = buttons_[0].held || primaryFingerHeld_;
  *holder = held;
  const bool after = buttons_[0].held || primaryFingerHeld_;
  if (before != after) PrimaryEdge(after ? PointerEdge::Down : release, pos);
}

void InputSystem::ApplyOrDeferTouch(const RawEvent& e) {
  // Once one event of a finger waits, its later ones wait behind it, in order.
  bool waiting = std::find(deferredFingers_.begin(), deferredFingers_.end(), e.code) != deferredFingers_.end();
  if (waiting || !ApplyTouch(e)) {
    deferred_.push_back(e);
    if (!waiting) deferredFingers_.push_back(e.code);
  }
}

Touch* InputSystem::FindTouch(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool InputSystem::ApplyTouch(const RawEvent& e) {
  Touch* t = FindTouch(e.code);
  const bool endedThisFrame = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
  auto moveTo = [&](Vector2 pos) {
    t->deltaPosition += pos - t->position;
    t->position = pos;
    if (e.code == primaryFinger_) pointerPosition_ = pos;
  };

  switch (e.phase) {
    case TouchPhase::Began:
      if (endedThisFrame) return false;  // the id is reused at once: show the lift first
      if (t) {
        // A begin for a finger already down: the back end lost its end; keep one touch.
        moveTo(e.pos);
        return true;
      }
      touches_.push_back({e.code, e.pos, {}, TouchPhase::Began});
      if (primaryFinger_ < 0) {
        primaryFinger_ = e.code;
        pointerPosition_ = e.pos;
        SetPrimaryHold(&primaryFingerHeld_, true, PointerEdge::Up, e.pos);
      }
      return true;

    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!t || endedThisFrame) return true;  // never began, or already lifted: nothing to move
      moveTo(e.pos);
      if (e.phase == TouchPhase::Moved && t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
      return true;

    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!t || endedThisFrame) return true;
      if (t->phase == TouchPhase::Began) return false;  // let the begin show for a frame
      moveTo(e.pos);
      t->phase = e.phase;
      if (e.code == primaryFinger_) {
        primaryFinger_ = -1;
        SetPrimaryHold(&primaryFingerHeld_, false, e.phase == TouchPhase::Ended ? PointerEdge::Up : PointerEdge::Cancel,
                       e.pos);
      }
      return true;
  }
  return true;
}

void InputSystem::ApplyCancelAll() {
  for (int i = 0; i < engine::Input::kMouseButtons; ++i) {
    ButtonState& b = buttons_[i];
    if (!b.held) continue;
    if (i == 0) {
      SetPrimaryHold(&b.held, false, PointerEdge::Cancel, pointerPosition_);
    } else {
      b.held = false;
      b.up = true;
    }
  }
  // Through the touch path, so that a finger that began this frame still shows Began first.
  std::vector<std::pair<int, Vector2>> fingers;
  for (const Touch& t : touches_) fingers.emplace_back(t.fingerId, t.position);
  for (const auto& [id, pos] : fingers) {
    ApplyOrDeferTouch({RawEvent::TouchEvent, id, false, TouchPhase::Canceled, pos});
  }
}

}  // namespace engine
