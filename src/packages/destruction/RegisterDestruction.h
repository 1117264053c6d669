// Registers the destruction components (FractureBody, FracturePiece) under their data-file
// names. Call once at start-up, after RegisterRenderComponents (materials load through it).
#pragma once

namespace packages {

void RegisterDestructionComponents();

}  // namespace packages
