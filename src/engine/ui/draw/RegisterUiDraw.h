// Registration hook of the UI drawing library. It adds no components, asset types or data
// kinds today (sprites are the renderer's Texture assets, the font ships with the build);
// the hook is kept so that start-up code need not change when it does.
#pragma once

namespace engine {

void RegisterUiDrawComponents();

}  // namespace engine
