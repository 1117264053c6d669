/*
 * Answers each query from the current InputSystem, looked up afresh on every call, so nothing is
 * cached here and a change of system shows at once. Without a system the answers fall back to
 * false, zero or a default Touch.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

bool Input::GetMouseButtonDown(int button) {
  const InputSystem* s = InputSystem::Current();
  return s && s->buttonDown(button);
}

bool Input::GetMouseButton(int button) {
  const InputSystem* s = InputSystem::Current();
  return s && s->buttonHeld(button);
}

bool Input::GetMouseButtonUp(int button) {
  const InputSystem* s = InputSystem::Current();
  return s && s->buttonUp(button);
}

Vector2 Input::mousePosition() {
  const InputSystem* s = InputSystem::Current();
  return s ? s->pointerPosition() : Vector2{};
}

Vector2 Input::mouseScrollDelta() {
  const InputSystem* s = InputSystem::Current();
  return s ? s->scrollDelta() : Vector2{};
}

int Input::touchCount() {
  const InputSystem* s = InputSystem::Current();
  return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  const InputSystem* s = InputSystem::Current();
  // Without a system count is 0, so the test below turns every index away and the last line never
  // dereferences a null s.
  const int count = s ? static_cast<int>(s->touches().size()) : 0;
  if (index < 0 || index >= count) {
    Log::Error(engine::LogCategory::Input, "Input::GetTouch(", index, "): only ", count, " touches this frame");
    return Touch{};
  }
  return s->touches()[index];
}

bool Pointer::canceled() {
  const InputSystem* s = InputSystem::Current();
  return s && s->pointerCanceled();
}

}  // namespace engine
