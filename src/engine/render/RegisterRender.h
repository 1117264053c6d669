// Registers the render components (Camera) under their data-file names. Call once at
// start-up, before loading any scene that uses them.
#pragma once

namespace engine {

void RegisterRenderComponents();

}  // namespace engine
