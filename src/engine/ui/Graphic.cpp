/*
 * Both getters ask UiLayout afresh on each call; nothing is cached here.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/UiLayout.h"

namespace engine {

ScreenRect Graphic::screenRect() const { return UiLayout::Of(gameObject()).rect; }
float Graphic::canvasScale() const { return UiLayout::Of(gameObject()).scale; }

}  // namespace engine
