// Registers the UI components under their data-file names: Canvas, RectTransform, Image,
// Text, Button. Call once at start-up, before loading data that uses them.
#pragma once

namespace engine {

void RegisterUiComponents();

}  // namespace engine
