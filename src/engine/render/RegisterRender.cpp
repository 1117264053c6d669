#include "engine/render/RegisterRender.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"

namespace engine {

void RegisterRenderComponents() { ComponentRegistry::Register<Camera>("Camera"); }

}  // namespace engine
