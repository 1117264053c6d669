// The simple grey object: grey from its first frame, back in its own colours, once, when a
// waypoint, a bullet or a paint explosion landing near it activates it.
#pragma once

#include <vector>

#include "common/ProjectSettings.h"
#include "common/WaypointTrigger.h"
#include "engine/core/Object.h"
#include "paint/ColorlessType.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class TriggerMaterialSwitcher : public WaypointTrigger {
 public:
  engine::Ref<engine::MeshRenderer> renderer;  // of the same object, found at the first frame
  /// Grey material per slot; slots beyond the list wear Default.
  std::vector<ColorlessType> colorlessTypes = {ColorlessType::Default};
  /// Per-slot grey materials that take precedence over colorlessTypes; entries may be null.
  std::vector<MaterialAsset> customColorlessMaterials;
  bool alreadyActivated = false;
  std::vector<MaterialAsset> originalMaterials;  // noted at the first frame

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("colorlessTypes", &TriggerMaterialSwitcher::colorlessTypes)
        .Field("customColorlessMaterials", &TriggerMaterialSwitcher::customColorlessMaterials);
  }

  /// The first call switches back to the own materials; later ones do nothing.
  void Activate() override;
  /// A switched object stays coloured.
  void Deactivate() override {}

  void Start() override;

 private:
  void Execute();
};

}  // namespace game
