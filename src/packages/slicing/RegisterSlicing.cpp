#include "packages/slicing/RegisterSlicing.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/data/AssetFields.h"  // the inside material loads by name
#include "packages/slicing/Sliceable.h"

namespace packages {

void RegisterSlicingComponents() { engine::ComponentRegistry::Register<Sliceable>("Sliceable"); }

}  // namespace packages
