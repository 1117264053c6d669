// Shows the average frame rate on the text label of its own object: "FPS: 58". The mean is
// over about the last second of frames (a window of avgFrameRate + 1 samples, which follows
// a change of frame rate by one sample a frame), measured in unscaled time so that slow
// motion does not read as a slow game.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class FPS : public engine::Component {
 public:
  int32_t avgFrameRate = 0;       // frames per second, the mean of lastFrames truncated
  std::vector<float> lastFrames;  // recent instantaneous frame rates, oldest first
  engine::Ref<engine::Text> text; // the label on its own object, found on the first frame

  void Start() override;
  void Update() override;
};

}  // namespace game
