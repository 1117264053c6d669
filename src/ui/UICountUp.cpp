/*
 * Watches the source label each frame and rolls its own label to any new whole number. Retarget
 * fixes the start and end of a roll, Update advances its time, and Show writes each step. Since
 * shown_ is the start of the next roll, a change in mid-roll goes on from the visible number.
 */
#include "ui/UICountUp.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

namespace {
bool ParseWhole(const std::string& text, int64_t& out) {
  const char* end = text.data() + text.size();
  // Parsing stops at the first character that does not fit, so ptr must reach the end: "12"
  // passes, "12 x" and "+5" do not.
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

void UICountUp::OnEnable() {
  label_ = gameObject().GetComponent<engine::Text>();
  // Each showing counts from zero, as a win screen does for every level.
  target_.clear();
  numeric_ = true;
  from_ = to_ = shown_ = 0;
  elapsed_ = 0;
  Show(0);
}

void UICountUp::Update() {
  const engine::Text* src = source.get();
  if (!label_ || !src) return;
  if (src->text != target_) Retarget(src->text);
  if (!numeric_ || shown_ == to_) return;
  elapsed_ += engine::Time::unscaledDeltaTime();
  const float t = duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
  // Cubic ease-out: at half the time, t = 0.5 gives 1 - 0.125 = 0.875, so a roll from 0 to 100
  // already shows 88.
  const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
  Show(t >= 1 ? to_ : from_ + static_cast<int64_t>(std::llround(static_cast<double>(to_ - from_) * eased)));
}

void UICountUp::Retarget(const std::string& text) {
  target_ = text;
  numeric_ = ParseWhole(text, to_);
  if (!numeric_) {
    label_->SetText(text);
    return;
  }
  from_ = shown_;
  elapsed_ = 0;
}

void UICountUp::Show(int64_t value) {
  shown_ = value;
  if (label_) label_->SetText(std::to_string(value));
}

}  // namespace game
