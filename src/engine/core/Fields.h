// Designer fields: one declaration per component class, used by the data loader, the
// template copy (Instantiate) and the validator.
//
//   class Waypoint : public Component {
//    public:
//     float wait = 0;                       // the in-class initialiser is the default
//     std::vector<Ref<Enemy>> enemies;
//     template <class F> static void DeclareFields(F& f) {
//       f.Field("wait", &Waypoint::wait).Field("enemies", &Waypoint::enemies);
//     }
//   };
//
// Supported field types: bool, integers, float, double, std::string, enums with an
// EnumValueNames() overload, Vector2/3/4, Quaternion (euler degrees in data), Color,
// Ref<GameObject>/Ref<Transform>/Ref<AnyComponent>, structs with their own DeclareFields,
// and std::vector of any of these. Asset types add their own FieldTraits.
//
// Include this only where fields are registered or loaded: it pulls in the JSON library.
#pragma once

#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

class Assets;
using Json = nlohmann::json;

/// Maps source objects to their copies while a tree is copied.
struct CopyContext {
  std::unordered_map<const Object*, Object*> map;
  Object* Remap(const Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? const_cast<Object*>(o) : it->second;
  }
};

/// What field loading needs from the loader: error reporting at the current JSON path,
/// references resolved once the whole file exists, and template lookup.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Reports a problem at the current JSON path.
  virtual void Error(std::string message) = 0;
  /// Resolves an object path of this file after all its objects exist; assign receives
  /// nullptr (after an error is reported) when the path names nothing.
  virtual void ResolveLater(std::string path, std::function<void(GameObject*)> assign,
                            std::function<bool(GameObject*)> accept, std::string expected) = 0;
  /// The root of a template (loaded on first use), or nullptr after reporting an error.
  virtual GameObject* Template(const std::string& name) = 0;
  /// The data folder's shared assets, or nullptr where none are available.
  virtual Assets* assets() { return nullptr; }

  /// RAII step into a member or element of the JSON path.
  class Scope {
   public:
    Scope(LoadContext& c, std::string_view key) : c_(c), size_(c.path_.size()) {
      c.path_ += '/';
      c.path_ += key;
    }
    Scope(LoadContext& c, size_t index) : Scope(c, std::to_string(index)) {}
    ~Scope() { c_.path_.resize(size_); }

   private:
    LoadContext& c_;
    size_t size_;
  };
  const std::string& jsonPath() const { return path_; }

 protected:
  std::string path_;
};

struct FieldInfo {
  std::string name;
  std::function<void(void* owner, const Json& value, LoadContext& ctx)> load;
  std::function<void(const void* src, void* dst, const CopyContext& ctx)> copy;
};

template <class V, class Enable = void>
struct FieldTraits;

/// Collects the FieldInfos of Owner from its DeclareFields.
template <class Owner>
class FieldList {
 public:
  explicit FieldList(std::vector<FieldInfo>& out) : out_(out) {}

  template <class V, class Base>
    requires std::is_base_of_v<Base, Owner>
  FieldList& Field(std::string name, V Base::*baseMember) {
    V Owner::*member = baseMember;
    out_.push_back(FieldInfo{
        std::move(name),
        [member](void* o, const Json& j, LoadContext& c) { FieldTraits<V>::Load(static_cast<Owner*>(o)->*member, j, c); },
        [member](const void* s, void* d, const CopyContext& c) {
          FieldTraits<V>::Copy(static_cast<const Owner*>(s)->*member, static_cast<Owner*>(d)->*member, c);
        }});
    return *this;
  }

 private:
  std::vector<FieldInfo>& out_;
};

template <class T>
concept HasDeclaredFields = requires(FieldList<T>& f) { T::DeclareFields(f); };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumValueNames(e); };

/// Loads the declared fields of owner from obj (a JSON object); unknown keys are errors.
/// skip names keys the caller handles itself.
void LoadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& obj, LoadContext& ctx,
                std::span<const std::string_view> skip = {});
void CopyFields(const std::vector<FieldInfo>& fields, const void* src, void* dst, const CopyContext& ctx);
const char* JsonTypeName(const Json& j);

// --- scalar traits --------------------------------------------------------------------

namespace detail {
/// Whether v fits a float (3.4e38 at most either way); reports the error when not.
bool FitsFloat(double v, LoadContext& c);
}  // namespace detail

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_arithmetic_v<V>>> {
  static void Load(V& out, const Json& j, LoadContext& c) {
    if constexpr (std::is_same_v<V, bool>) {
      if (!j.is_boolean()) return c.Error(std::string("expected true or false, got ") + JsonTypeName(j));
      out = j.get<bool>();
    } else if constexpr (std::is_integral_v<V>) {
      if (!j.is_number_integer()) return c.Error(std::string("expected an integer, got ") + JsonTypeName(j));
      auto v = j.get<int64_t>();
      if (v < static_cast<int64_t>(std::numeric_limits<V>::lowest()) ||
          v > static_cast<int64_t>(std::numeric_limits<V>::max()))
        return c.Error("integer " + std::to_string(v) + " out of range");
      out = static_cast<V>(v);
    } else {
      if (!j.is_number()) return c.Error(std::string("expected a number, got ") + JsonTypeName(j));
      const double v = j.get<double>();
      if constexpr (std::is_same_v<V, float>)
        if (!detail::FitsFloat(v, c)) return;
      out = static_cast<V>(v);
    }
  }
  static void Copy(const V& s, V& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static void Load(std::string& out, const Json& j, LoadContext& c) {
    if (!j.is_string()) return c.Error(std::string("expected a string, got ") + JsonTypeName(j));
    out = j.get<std::string>();
  }
  static void Copy(const std::string& s, std::string& d, const CopyContext&) { d = s; }
};

template <NamedEnum E>
struct FieldTraits<E> {
  static void Load(E& out, const Json& j, LoadContext& c) {
    auto entries = EnumValueNames(E{});
    if (j.is_string()) {
      auto name = j.get<std::string>();
      for (const auto& e : entries)
        if (e.name == name) {
          out = e.value;
          return;
        }
      std::string all;
      for (const auto& e : entries) all += (all.empty() ? "" : ", ") + std::string(e.name);
      return c.Error("unknown value \"" + name + "\" (one of: " + all + ")");
    }
    if (j.is_number_integer()) {
      auto v = j.get<int64_t>();
      for (const auto& e : entries)
        if (static_cast<int64_t>(e.value) == v) {
          out = e.value;
          return;
        }
      return c.Error("no value " + std::to_string(v) + " in this enumeration");
    }
    c.Error(std::string("expected a name, got ") + JsonTypeName(j));
  }
  static void Copy(const E& s, E& d, const CopyContext&) { d = s; }
};

namespace detail {
/// Reads an array of exactly n numbers (or reports an error and returns false).
bool ReadNumbers(const Json& j, float* out, size_t n, LoadContext& c);
}  // namespace detail

template <>
struct FieldTraits<Vector2> {
  static void Load(Vector2& v, const Json& j, LoadContext& c) {
    float f[2];
    if (detail::ReadNumbers(j, f, 2, c)) v = {f[0], f[1]};
  }
  static void Copy(const Vector2& s, Vector2& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vector3> {
  static void Load(Vector3& v, const Json& j, LoadContext& c) {
    float f[3];
    if (detail::ReadNumbers(j, f, 3, c)) v = {f[0], f[1], f[2]};
  }
  static void Copy(const Vector3& s, Vector3& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vector4> {
  static void Load(Vector4& v, const Json& j, LoadContext& c) {
    float f[4];
    if (detail::ReadNumbers(j, f, 4, c)) v = {f[0], f[1], f[2], f[3]};
  }
  static void Copy(const Vector4& s, Vector4& d, const CopyContext&) { d = s; }
};

/// Euler degrees [x, y, z] in data.
template <>
struct FieldTraits<Quaternion> {
  static void Load(Quaternion& q, const Json& j, LoadContext& c) {
    float f[3];
    if (detail::ReadNumbers(j, f, 3, c)) q = Quaternion::Euler(f[0], f[1], f[2]);
  }
  static void Copy(const Quaternion& s, Quaternion& d, const CopyContext&) { d = s; }
};

/// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
  static void Load(Color& out, const Json& j, LoadContext& c);
  static void Copy(const Color& s, Color& d, const CopyContext&) { d = s; }
};

// --- references -------------------------------------------------------------------------

/// An object path string ("Root/Child/Leaf", resolved within the file), a template
/// {"template": "Name"}, or null.
template <class T>
struct FieldTraits<Ref<T>> {
  static T* Pick(GameObject* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return o;
    } else if constexpr (std::is_same_v<T, Transform>) {
      return &o->transform();
    } else {
      return o->GetComponent<T>();
    }
  }
  static std::string Expected() {
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
      return "an object";
    } else {
      const std::string& n = ComponentType::Of<T>().name;
      return "an object with a " + (n.empty() ? std::string("matching") : n) + " component";
    }
  }
  static void Load(Ref<T>& out, const Json& j, LoadContext& c) {
    if (j.is_null()) {
      out = nullptr;
    } else if (j.is_string()) {
      Ref<T>* target = &out;
      c.ResolveLater(
          j.get<std::string>(), [target](GameObject* o) { *target = Pick(o); },
          [](GameObject* o) { return Pick(o) != nullptr; }, Expected());
    } else if (j.is_object() && j.contains("template") && j.size() == 1) {
      if (!j["template"].is_string()) return c.Error("template name must be a string");
      GameObject* root = c.Template(j["template"].get<std::string>());
      if (!root) return;
      T* picked = Pick(root);
      if (!picked) return c.Error("template \"" + j["template"].get<std::string>() + "\" is not " + Expected());
      out = picked;
    } else {
      c.Error(std::string("expected an object path, {\"template\": name} or null, got ") + JsonTypeName(j));
    }
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, const CopyContext& c) {
    d = static_cast<T*>(c.Remap(s.get()));
  }
};

// --- shared assets ----------------------------------------------------------------------

/// Loads a shared asset by name through the data folder's Assets (see data/Assets.h).
/// Defined in AssetFields.h, which asset types include in their registration code.
template <class T>
struct FieldTraits<std::shared_ptr<const T>>;

// --- containers and nested structs --------------------------------------------------------

template <class V>
struct FieldTraits<std::vector<V>> {
  static void Load(std::vector<V>& out, const Json& j, LoadContext& c) {
    if (!j.is_array()) return c.Error(std::string("expected an array, got ") + JsonTypeName(j));
    // Sized first: deferred references keep pointers to the elements.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope s(c, i);
      FieldTraits<V>::Load(out[i], j[i], c);
    }
  }
  static void Copy(const std::vector<V>& s, std::vector<V>& d, const CopyContext& c) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<V>::Copy(s[i], d[i], c);
  }
};

template <class S>
const std::vector<FieldInfo>& FieldsOf() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> out;
    FieldList<S> list(out);
    S::DeclareFields(list);
    return out;
  }();
  return fields;
}

template <class S>
  requires(HasDeclaredFields<S> && !std::is_base_of_v<Component, S>)
struct FieldTraits<S> {
  static void Load(S& out, const Json& j, LoadContext& c) {
    if (!j.is_object()) return c.Error(std::string("expected an object, got ") + JsonTypeName(j));
    LoadFields(FieldsOf<S>(), &out, j, c);
  }
  static void Copy(const S& s, S& d, const CopyContext& c) { CopyFields(FieldsOf<S>(), &s, &d, c); }
};

}  // namespace engine
