/*
 * Defines the start-up hook as an empty function; calling it changes nothing.
 */
#include "engine/ui/draw/RegisterUiDraw.h"

namespace engine {

void RegisterUiDrawComponents() {}

}  // namespace engine
