#include "engine/ui/Button.h"

namespace engine {

bool Button::Press() {
  if (!IsInteractable()) return false;
  // The listeners run from a copy: one of them may delete this button right away (an
  // immediate scene load), which must not free the list being walked.
  const Event<> listeners = onClick;
  listeners.Invoke();
  return true;
}

}  // namespace engine
