// A light. Only directional lights for now: parallel rays along the transform's forward
// (+z), like the sun; position does not matter. The renderer lights with the first enabled
// light of the world and its ambient colour, and (with shadows on) darkens what lies behind
// a shadow-casting MeshRenderer as seen from the light, in a box about 40 m across around
// where the main camera looks.
//
//   { "type": "Light", "color": [1, 0.95, 0.9], "intensity": 1.1, "ambientColor": [0.3, 0.3, 0.35],
//     "shadows": true, "shadowStrength": 0.7 }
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
  /// Whether shadow-casting renderers (MeshRenderer::castShadows) cast shadows from this light.
  bool shadows = true;
  /// The share of this light's direct light a shadow takes away, 0..1 (values outside are
  /// clamped): 1 leaves shadowed surfaces only the ambient colour; usually 0.6–0.8.
  float shadowStrength = 0.75f;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
  }

  ~Light() override;

  /// World direction the light travels in (unit).
  Vector3 direction() const;
  /// shadowStrength clamped to 0..1, and 0 with shadows off.
  float effectiveShadowStrength() const;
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
