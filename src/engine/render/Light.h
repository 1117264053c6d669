// A light. Only directional lights for now: parallel rays along the transform's forward
// (+z), like the sun; position does not matter. The renderer lights with the first enabled
// light of the world and its ambient colour.
//
//   { "type": "Light", "color": [1, 0.95, 0.9], "intensity": 1.1, "ambientColor": [0.3, 0.3, 0.35] }
#pragma once

#include <span>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class RenderScene;

enum class LightType { Directional };
inline std::span<const EnumEntry<LightType>> EnumValueNames(LightType) {
  static constexpr EnumEntry<LightType> entries[] = {{"Directional", LightType::Directional}};
  return entries;
}

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  /// Multiplies color; usually 1.
  float intensity = 1.0f;
  /// Light reaching every surface regardless of direction (added before the material's colour).
  Color ambientColor{0.25f, 0.25f, 0.25f, 1.0f};

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor);
  }

  ~Light() override;

  /// World direction the light travels in (unit).
  Vector3 direction() const;
  /// The first enabled light of the current world (in enabling order), or nullptr
  /// (RenderScene::mainLight()). Valid until a light is disabled or destroyed.
  static Light* main();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderScene;

  RenderScene* scene_ = nullptr;  // non-owning: the scene this is listed in while enabled
};

}  // namespace engine
