// Counts a number up on its own label: whenever the source label's number changes, the
// label rolls from the number it shows towards the new one over duration seconds of real
// time (an ease-out, so it slows as it lands), then shows exactly the source's text. The
// source keeps the true value at once; this is only how the player sees it arrive. A
// source whose text is not a whole number is shown as it is.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class UICountUp : public engine::Component {
 public:
  engine::Ref<engine::Text> source;
  float duration = 0.8f;  // seconds, unscaled; 0 or less shows the value at once

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("source", &UICountUp::source).Field("duration", &UICountUp::duration);
  }

  /// The number shown now.
  int64_t shown() const { return shown_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Retarget(const std::string& text);
  void Show(int64_t value);

  engine::Text* label_ = nullptr;
  std::string target_;  // the source text being counted towards
  bool numeric_ = true;
  int64_t from_ = 0, to_ = 0, shown_ = 0;
  float elapsed_ = 0;
};

}  // namespace game
