// A clickable UI element. A click is a press of the primary pointer that starts on the
// button and is released on it (it may wander off and come back in between); a press that
// starts elsewhere, or is released elsewhere or cancelled, is no click.
//
// "On the button" means the topmost raycast-target graphic under the pointer (see
// UISystem) is on the button's object or below it, and this is the nearest active and
// enabled Button above that graphic. So a button needs a graphic (an Image, usually) on
// itself or a child to be clickable, and a label inside it does not steal its clicks.
//
// Clicks arrive during the frame's input phase, before Update. onClick listeners may
// destroy objects or load scenes (both take effect at the end of the frame). onClick is
// wired from code; Instantiate does not copy its listeners.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Button : public Component {
 public:
  /// A button that is not interactable takes no presses and no clicks, and still blocks
  /// the pointer through its graphic.
  bool interactable = true;
  Event<> onClick;

  /// Interactable, enabled and its object active in the hierarchy.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  /// Clicks it from code: onClick runs when IsInteractable(). Returns whether it ran.
  /// Every listener present when the click began runs, even if one of them destroys the
  /// button or clears onClick.
  bool Press();

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("interactable", &Button::interactable);
  }
};

}  // namespace engine
