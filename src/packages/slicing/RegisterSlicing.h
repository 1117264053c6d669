// Registers the slicing package's component (Sliceable) under its data-file name. Call once
// at start-up, after RegisterRenderComponents (materials load through it).
#pragma once

namespace packages {

void RegisterSlicingComponents();

}  // namespace packages
