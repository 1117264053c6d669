// Registers the virtual camera components (VirtualCamera, VirtualCameraNoise, CameraBrain)
// under their data-file names. Call once at start-up, with RegisterRenderComponents.
#pragma once

namespace packages {

void RegisterVcamComponents();

}  // namespace packages
