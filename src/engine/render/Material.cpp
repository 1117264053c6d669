/*
 * Turns material JSON into a shader choice plus a list of typed properties, and serves those
 * properties by integer id. Names are interned in one table shared by the whole program, so ids
 * agree between materials and drawing code. Load calls Read, which finds and parses the file and
 * passes it to FromJson; problems are collected there, and a material comes back only when there
 * are none. Getters search the list and check the kind, while setters go through Slot, which adds
 * or retypes an entry.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"

namespace engine {
namespace {

// Two views of one table: an id is the name's index in names, and ids maps the name back to it.
// std::less<> lets a string_view be looked up without building a string.
struct PropertyNames {
  std::map<std::string, int, std::less<>> ids;
  std::vector<std::string> names;
};
// A local static is built on first use, so PropertyToID already works while the static ids below
// are being initialised.
PropertyNames& Names() {
  static PropertyNames n;
  return n;
}

// Worded with an article to follow "got " in messages. The default covers the signed, unsigned and
// floating number types.
const char* TypeName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "a number";
  }
}

// out needs room for maxCount floats. On failure it may be partly overwritten and count is left
// alone, so both are meaningful only after true.
bool ReadFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, size_t& count) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  count = j.size();
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts '#' plus 6 or 8 digits, two per channel; alpha stays 1 with 6. "#FF8000" gives 1,
// 128/255 (about 0.5), 0 and alpha 1. out is written only on success.
bool ParseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

struct ShaderName {
  const char* name;
  ShaderKind kind;
};
// Both the lookup in FromJson and the list in its error messages read this table, so a shader
// added here appears in both.
constexpr ShaderName kShaderNames[] = {{"lit", ShaderKind::Lit},
                                       {"unlit", ShaderKind::Unlit},
                                       {"particles", ShaderKind::Particles},
                                       {"trapfill", ShaderKind::TrapFill}};

std::string ShaderNameList() {
  std::string list;
  for (const ShaderName& n : kShaderNames) list += (list.empty() ? "" : ", ") + std::string(n.name);
  return list;
}

// The name decides before the value, so a wrong value is reported instead of silently changing the
// kind: "_BaseMap": 3 is a texture with a bad value, not a float. "Color" is tested first, so
// "_ColorMap" would be a colour. The match is case-sensitive. Booleans and null under other names
// come out as Float, which FromJson then refuses.
PropertyKind KindOf(const std::string& name, const nlohmann::json& value) {
  if (name.find("Color") != std::string::npos) return PropertyKind::Color;
  if (name.find("Map") != std::string::npos || name.find("Tex") != std::string::npos) return PropertyKind::Texture;
  if (value.is_string()) return PropertyKind::Texture;
  if (value.is_array()) return PropertyKind::Vector;
  return PropertyKind::Float;
}

}  // namespace

// The numbers depend on the order in which names are registered, so they hold for this run only;
// anything saved should keep the name.
const int Material::BaseColor = Material::PropertyToID("_BaseColor");
const int Material::BaseMap = Material::PropertyToID("_BaseMap");
const int Material::EmissionColor = Material::PropertyToID("_EmissionColor");
const int Material::EmissionMap = Material::PropertyToID("_EmissionMap");
const int Material::Smoothness = Material::PropertyToID("_Smoothness");
const int Material::Fill = Material::PropertyToID("_Fill");
const int Material::Border = Material::PropertyToID("_Border");
const int Material::BorderColor = Material::PropertyToID("_BorderColor");
const int Material::NoiseSegmentSize = Material::PropertyToID("_NoiseSegmentSize");
const int Material::HitPosition = Material::PropertyToID("_HitPosition");
const int Material::FillRadius = Material::PropertyToID("_FillRadius");

// An unknown name is registered on the spot, even when the caller only wants to read. Entries are
// never removed, so an id stays valid until the program ends.
int Material::PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
  // Taken before the name is appended, so the id equals the index the name is about to get.
  const int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

// An id that was never handed out gives an empty string. Registering another name can move the
// stored strings, so copy the result to keep it.
const std::string& Material::PropertyName(int id) {
  static const std::string none;
  const PropertyNames& n = Names();
  return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<size_t>(id)] : none;
}

// A linear search over the material's own properties. The pointer holds until a property is added
// or removed.
const Material::Property* Material::Find(int id) const {
  for (const Property& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

// Keeps at most one entry per id. Retyping changes only the kind: fields of the former kind keep
// their old contents, which the getters hide by checking kind first. Use the reference at once,
// since the next added property can move it.
Material::Property& Material::Slot(int id, PropertyKind kind) {
  for (Property& p : properties_)
    if (p.id == id) {
      p.kind = kind;
      return p;
    }
  properties_.push_back(Property{id, kind, {}, 0, {}, nullptr});
  return properties_.back();
}

Color Material::GetColor(int id, Color fallback) const {
  const Property* p = Find(id);
  return p && p->kind == PropertyKind::Color ? p->color : fallback;
}
// White is the neutral factor, so a tint id whose property has not been set yet leaves the base
// colour as it is.
Color Material::SurfaceColor() const {
  const Color base = GetColor(BaseColor, Color::white());
  return tintProperty < 0 ? base : base * GetColor(tintProperty, Color::white());
}
float Material::GetFloat(int id, float fallback) const {
  const Property* p = Find(id);
  return p && p->kind == PropertyKind::Float ? p->value : fallback;
}
Vector4 Material::GetVector(int id, Vector4 fallback) const {
  const Property* p = Find(id);
  return p && p->kind == PropertyKind::Vector ? p->vector : fallback;
}
const std::shared_ptr<const Texture>& Material::GetTexture(int id) const {
  // Gives the returned reference something lasting to refer to when the property is absent or not
  // a texture.
  static const std::shared_ptr<const Texture> none;
  const Property* p = Find(id);
  return p && p->kind == PropertyKind::Texture ? p->texture : none;
}
void Material::SetColor(int id, Color c) { Slot(id, PropertyKind::Color).color = c; }
void Material::SetFloat(int id, float v) { Slot(id, PropertyKind::Float).value = v; }
void Material::SetVector(int id, Vector4 v) { Slot(id, PropertyKind::Vector).vector = v; }
void Material::SetTexture(int id, std::shared_ptr<const Texture> t) { Slot(id, PropertyKind::Texture).texture = std::move(t); }
void Material::RemoveProperty(int id) {
  std::erase_if(properties_, [id](const Property& p) { return p.id == id; });
}

Result<std::shared_ptr<Material>, LoadErrors> Material::FromJson(const nlohmann::json& j, Assets* assets) {
  LoadErrors problems;
  auto problem = [&problems](std::string path, std::string what) {
    // The file is left blank because FromJson sees only the JSON; Read fills it in.
    problems.Add({"", std::move(path), std::move(what)});
  };
  auto m = std::make_shared<Material>();
  // Returns at once, unlike the other problems, because the key lookups below need an object.
  if (!j.is_object()) return LoadError{"", "/", std::string("expected an object, got ") + TypeName(j)};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "shader" && it.key() != "properties" && it.key() != "tint")
      problem("/" + it.key(), "unknown key (expected \"shader\", \"properties\" or \"tint\")");
  if (auto tint = j.find("tint"); tint != j.end()) {
    // The tint need not appear under "properties": registering its name is enough, and code can
    // set the colour later. An empty name is refused.
    if (tint->is_string() && !tint->get<std::string>().empty()) m->tintProperty = PropertyToID(tint->get<std::string>());
    else
      problem("/tint", std::string("expected the name of a colour property, got ") + TypeName(*tint));
  }

  auto shader = j.find("shader");
  if (shader == j.end()) {
    problem("/shader", "missing (one of: " + ShaderNameList() + ")");
  } else if (!shader->is_string()) {
    problem("/shader", std::string("expected a string, got ") + TypeName(*shader));
  } else {
    const std::string s = shader->get<std::string>();
    const auto named = std::find_if(std::begin(kShaderNames), std::end(kShaderNames),
                                    [&s](const ShaderName& n) { return s == n.name; });
    if (named != std::end(kShaderNames)) m->shader = named->kind;
    else
      problem("/shader", "unknown shader \"" + s + "\" (one of: " + ShaderNameList() + ")");
  }

  // Unlike "shader", this key may be left out; the material then has no properties and readers get
  // their fallbacks.
  auto props = j.find("properties");
  if (props != j.end() && !props->is_object()) {
    problem("/properties", std::string("expected an object, got ") + TypeName(*props));
  } else if (props != j.end()) {
    for (auto it = props->begin(); it != props->end(); ++it) {
      const std::string& name = it.key();
      const nlohmann::json& v = it.value();
      const std::string path = "/properties/" + name;
      const int id = PropertyToID(name);
      float f[4] = {0, 0, 0, 1};
      size_t n = 0;
      switch (KindOf(name, v)) {
        case PropertyKind::Color: {
          Color c;
          // A string that is no valid hex colour goes on to ReadFloats, which refuses anything but
          // an array, and so ends in the error below.
          if (v.is_string() && ParseHexColor(v.get<std::string>(), c)) {
            m->SetColor(id, c);
          } else if (ReadFloats(v, f, 3, 4, n)) {
            m->SetColor(id, {f[0], f[1], f[2], n == 4 ? f[3] : 1.0f});
          } else {
            problem(path,
                    std::string("expected a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\"), got ") + TypeName(v));
          }
          break;
        }
        case PropertyKind::Float:
          if (v.is_number()) m->SetFloat(id, v.get<float>());
          else
            problem(path, std::string("expected a number, got ") + TypeName(v));
          break;
        case PropertyKind::Vector:
          if (ReadFloats(v, f, 4, 4, n)) m->SetVector(id, {f[0], f[1], f[2], f[3]});
          else
            problem(path, "expected a vector of 4 numbers");
          break;
        case PropertyKind::Texture: {
          if (v.is_null()) {
            // An explicit null is stored as a property: HasProperty says true while GetTexture
            // gives nullptr.
            m->SetTexture(id, nullptr);
          } else if (!v.is_string()) {
            problem(path, std::string("expected a texture name or null, got ") + TypeName(v));
          } else if (!assets) {
            problem(path, "textures cannot be loaded here");
          } else {
            // A texture that fails to load is one more problem of this material, and the loop goes
            // on to report the rest.
            auto tex = assets->Get<Texture>(v.get<std::string>());
            if (tex)
              m->SetTexture(id, *tex);
            else
              problem(path, "texture \"" + v.get<std::string>() + "\": " + tex.error().ToString());
          }
          break;
        }
      }
    }
  }
  // All or nothing: one bad property discards the whole material, including the parts that were
  // read.
  if (!problems.empty()) return problems;
  return m;
}

Result<std::shared_ptr<Material>, LoadErrors> Material::Read(Assets& assets, const std::string& name) {
  // The display name is for messages only; the resolved path below is what gets opened.
  const std::string file = DataPaths::DisplayName("materials", name, ".json");
  auto path = assets.paths().Resolve("materials", name, ".json");
  if (!path) return LoadError{file, "", path.error().message};
  auto j = ReadJsonFile(*path, file);
  if (!j) return j.error();
  auto m = FromJson(*j, &assets);
  if (!m) {
    // Rebuilds each problem with the file name added, keeping its JSON path and message.
    LoadErrors inFile;
    for (const LoadError& p : m.error()) inFile.Add({file, p.path, p.message});
    return inFile;
  }
  (*m)->name = name;
  return m;
}

// Flattens the separate problems into one error string. On success the result shares ownership of
// the material Read made, only now as const; nothing is copied.
Result<std::shared_ptr<const Material>> Material::Load(Assets& assets, const std::string& name) {
  auto m = Read(assets, name);
  if (!m) return m.error().Joined("; ");
  return std::shared_ptr<const Material>(*m);
}

}  // namespace engine
