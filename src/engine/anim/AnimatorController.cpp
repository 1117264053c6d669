#include "engine/anim/AnimatorController.h"

namespace engine {

// Linear searches: controllers hold a handful of states and parameters, and these run
// when a name is first resolved, not per frame.
int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

uint32_t ControllerSerial::Next() {
  static uint32_t last = 0;
  if (++last == 0) ++last;  // 0 marks an id that resolved nothing
  return last;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
