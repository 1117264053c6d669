/*
 * Ties each component type to the name that data files use for it, so changing a string here
 * breaks files using the old name.
 */
#include "packages/destruction/RegisterDestruction.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/data/AssetFields.h"
#include "packages/destruction/FractureBody.h"
#include "packages/destruction/FracturePiece.h"

namespace packages {

void RegisterDestructionComponents() {
  engine::ComponentRegistry::Register<FractureBody>("FractureBody");
  engine::ComponentRegistry::Register<FracturePiece>("FracturePiece");
}

}  // namespace packages
