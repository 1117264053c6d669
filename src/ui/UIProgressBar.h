// The game screen's fill bar showing the route progress.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace game {

class UIProgressBar : public engine::Component {
 public:
  engine::Ref<engine::Image> progress;    // the fillable bar
  engine::Ref<engine::Image> background;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("progress", &UIProgressBar::progress).Field("background", &UIProgressBar::background);
  }

  /// Fill amount of the bar: 0 empty, 1 full.
  void SetValue(float value);
  void SetBackgroundSprite(const std::string& sprite);
  void SetImageSprite(const std::string& sprite);
  void SetFillMethod(engine::FillMethod method);
};

}  // namespace game
