/*
 * Enters the UI component types into ComponentRegistry, each under its own name.
 */
#include "engine/ui/RegisterUi.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LandscapeLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiComponents() {
  // Data files refer to components by these strings, so renaming one breaks existing data; the C++
  // class name can change freely.
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<LandscapeLayout>("LandscapeLayout");
}

}  // namespace engine
