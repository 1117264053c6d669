// Registers every game component with the data loader's registry.
#pragma once

namespace game {

void RegisterGameComponents();

}  // namespace game
