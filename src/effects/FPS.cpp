#include "effects/FPS.h"

#include <numeric>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

void FPS::Start() {
  text = GetComponent<engine::Text>();
  if (!text)
    engine::Log::Warning(engine::LogCategory::Ui, "FPS on \"", gameObject().name, "\": no Text label to show the rate on");
}

void FPS::Update() {
  const float frameSeconds = engine::Time::unscaledDeltaTime();
  if (frameSeconds <= 0) return;  // a frame that took no time has no rate
  lastFrames.push_back(1 / frameSeconds);
  // One sample at most leaves per frame, so the window follows a new rate gradually.
  if (lastFrames.size() > static_cast<size_t>(avgFrameRate) + 1) lastFrames.erase(lastFrames.begin());
  const double sum = std::accumulate(lastFrames.begin(), lastFrames.end(), 0.0);
  // Frame times are floats: a steady 30 fps measures as 29.99999..., which truncation would
  // show as 29. The slack is far below a whole frame per second.
  constexpr double kRateSlack = 1e-5;
  avgFrameRate = static_cast<int32_t>(sum / static_cast<double>(lastFrames.size()) * (1 + kRateSlack));
  if (text) text->SetText("FPS: " + std::to_string(avgFrameRate));
}

}  // namespace game
