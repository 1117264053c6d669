// Asks the engine for 60 frames per second when the start-up scene creates it.
#pragma once

#include "engine/core/Component.h"

namespace game {

class FrameLimit : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace game
