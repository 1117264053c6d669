// A material: which shader draws a surface and the named properties it reads.
//
// data/materials/NAME.json:
//   { "shader": "lit",                                  // "lit", "unlit", "particles" or "trapfill"
//     "properties": { "_BaseColor": [1, 0.5, 0, 1],     // colour: [r, g, b] or [r, g, b, a], or "#RRGGBB[AA]"
//                     "_BaseMap": "Bricks",             // texture: data/textures/Bricks.json or .png
//                     "_Smoothness": 0.5,               // float
//                     "_HitPosition": [0, 1, 0, 0] },   // vector: 4 numbers
//     "tint": "Color_AF2E1BB" }                         // optional, see tintProperty
// Names containing "Color" are colours, "Map" or "Tex" textures; other names take their
// kind from the value (a number: float, 4 numbers: vector, a string: texture).
//
// Shared materials are immutable assets (std::shared_ptr<const Material>); to change one
// object's look take its renderer's instance (MeshRenderer::material()), a copy it owns.
// Property names are turned into ids once (PropertyToID); per-frame code passes ids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

class Assets;

/// Lit: base colour × base map, lit by the main light, plus emission. Unlit: the same
/// without the light. Particles: for particle systems. TrapFill: lit like Lit, grey
/// (desaturated) except inside a sphere around "_HitPosition" that grows with "_Fill",
/// with a noisy "_BorderColor" edge (the properties below).
enum class ShaderKind : uint8_t { Lit, Unlit, Particles, TrapFill };

enum class PropertyKind : uint8_t { Color, Float, Vector, Texture };

class Material {
 public:
  struct Property {
    int id = -1;
    PropertyKind kind = PropertyKind::Float;
    Color color;
    float value = 0;
    Vector4 vector;
    std::shared_ptr<const Texture> texture;
  };

  // Ids of the properties the built-in shaders read.
  static const int BaseColor, BaseMap, EmissionColor, EmissionMap, Smoothness;
  // ... and the trap-fill shader: "_Fill" (0 grey, 1 and above fully coloured; the coloured
  // sphere's radius is fill × the reach), "_Border" (edge band width as a fraction of the
  // reach), "_BorderColor", "_NoiseSegmentSize" (m, noise cell size breaking the edge),
  // "_HitPosition" (world xyz of the sphere's centre, w unused), "_FillRadius" (m, the
  // reach; absent or 0: the distance from the hit to the farthest corner of the object's
  // bounds).
  static const int Fill, Border, BorderColor, NoiseSegmentSize, HitPosition, FillRadius;

  Material() = default;
  explicit Material(ShaderKind shader, std::string name = {}) : name(std::move(name)), shader(shader) {}

  /// The id of a property name (the same name always gives the same id).
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  /// A colour property that multiplies "_BaseColor" where lit, unlit and trapfill surfaces
  /// are drawn, for looks that code tints under a name of its own; -1: none.
  int tintProperty = -1;

  /// The colour the surface shaders draw with: "_BaseColor" × the tint property's colour
  /// (each white when absent).
  Color SurfaceColor() const;

  // Readers return the fallback when the property is absent or of another kind.
  bool HasProperty(int id) const { return Find(id) != nullptr; }
  Color GetColor(int id, Color fallback = Color::white()) const;
  float GetFloat(int id, float fallback = 0.0f) const;
  Vector4 GetVector(int id, Vector4 fallback = {}) const;
  /// nullptr when unset.
  const std::shared_ptr<const Texture>& GetTexture(int id) const;
  // Writers add the property or replace it (kind included).
  void SetColor(int id, Color c);
  void SetFloat(int id, float v);
  void SetVector(int id, Vector4 v);
  void SetTexture(int id, std::shared_ptr<const Texture> t);
  /// Drops the property, so readers give their fallback again; an absent one is ignored.
  void RemoveProperty(int id);
  // By name, for tools and tests; per-frame code uses ids.
  Color GetColor(std::string_view name, Color fallback = Color::white()) const { return GetColor(PropertyToID(name), fallback); }
  float GetFloat(std::string_view name, float fallback = 0.0f) const { return GetFloat(PropertyToID(name), fallback); }
  void SetColor(std::string_view name, Color c) { SetColor(PropertyToID(name), c); }
  void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }
  void SetVector(std::string_view name, Vector4 v) { SetVector(PropertyToID(name), v); }
  void SetTexture(std::string_view name, std::shared_ptr<const Texture> t) { SetTexture(PropertyToID(name), std::move(t)); }

  const std::vector<Property>& properties() const { return properties_; }

  /// Reads a material file's JSON: the material, or every problem (with its JSON path, no
  /// file). Textures are loaded through assets (nullptr: texture names are reported as
  /// unavailable).
  static Result<std::shared_ptr<Material>, LoadErrors> FromJson(const nlohmann::json& json, Assets* assets);
  /// The asset loader: data/materials/NAME.json; the error is every problem joined, as
  /// "materials/NAME.json: /path: what; materials/NAME.json: /path: what".
  static Result<std::shared_ptr<const Material>> Load(Assets& assets, const std::string& name);
  /// Same, with every problem apart, each naming the file (the validator's check).
  static Result<std::shared_ptr<Material>, LoadErrors> Read(Assets& assets, const std::string& name);

 private:
  const Property* Find(int id) const;
  Property& Slot(int id, PropertyKind kind);

  std::vector<Property> properties_;
};

}  // namespace engine
