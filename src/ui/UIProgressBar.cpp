/*
 * Passes the fill amount, sprites and fill method on to the two referenced images; a setter whose
 * image is not set does nothing, and values are not clamped here.
 */
#include "ui/UIProgressBar.h"

namespace game {

void UIProgressBar::SetValue(float value) {
  if (engine::Image* bar = progress.get()) bar->SetFillAmount(value);
}

void UIProgressBar::SetBackgroundSprite(const std::string& sprite) {
  if (engine::Image* bg = background.get()) bg->sprite = sprite;
}

void UIProgressBar::SetImageSprite(const std::string& sprite) {
  if (engine::Image* bar = progress.get()) bar->sprite = sprite;
}

void UIProgressBar::SetFillMethod(engine::FillMethod method) {
  if (engine::Image* bar = progress.get()) bar->fillMethod = method;
}

}  // namespace game
