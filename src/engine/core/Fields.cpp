/*
 * Fills objects from JSON and copies them member by member, driven by tables of FieldInfo whose
 * load and copy functions hide each member's type. LoadFields matches each JSON key to a table
 * entry and hands over the value; number arrays and colours are then parsed by the helpers further
 * down. Bad input is reported to the LoadContext, whose path follows the nested Scope objects. The
 * component registry's lookup and storage are defined here too.
 */
#include "engine/core/Fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Suggest.h"

namespace engine {

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    default: return "an unknown value";
  }
}

// Walks the JSON rather than the table, so a field absent from obj keeps its present value. owner
// must point to exactly the class the table was built for, since the accessors cast it back from
// void*.
void LoadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& obj, LoadContext& ctx,
                std::span<const std::string_view> skip) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    // Opened before the lookup, so an unknown key is also reported at its own path.
    LoadContext::Scope scope(ctx, key);
    auto f = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& fi) { return fi.name == key; });
    if (f == fields.end()) {
      std::vector<std::string_view> names;
      for (const FieldInfo& fi : fields) names.push_back(fi.name);
      ctx.Error("unknown field \"" + key + "\"" + DidYouMean(key, names));
      continue;
    }
    f->load(owner, it.value(), ctx);
  }
}

// ctx redirects references to objects inside the copied tree to their copies; other references
// stay as they are.
void CopyFields(const std::vector<FieldInfo>& fields, const void* src, void* dst, const CopyContext& ctx) {
  for (const FieldInfo& f : fields) f.copy(src, dst, ctx);
}

namespace detail {
// On failure out may be partly written, so callers pass a local array and assign only on true.
bool ReadNumbers(const Json& j, float* out, size_t n, LoadContext& c) {
  if (!j.is_array() || j.size() != n) {
    c.Error("expected an array of " + std::to_string(n) + " numbers, got " + JsonTypeName(j));
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      c.Error("expected an array of " + std::to_string(n) + " numbers, element " + std::to_string(i) + " is " +
              JsonTypeName(j[i]));
      return false;
    }
    LoadContext::Scope element(c, i);
    const double v = j[i].get<double>();
    if (!FitsFloat(v, c)) return false;
    out[i] = static_cast<float>(v);
  }
  return true;
}

// NaN fails the comparison as well and is reported.
bool FitsFloat(double v, LoadContext& c) {
  // Beyond this the conversion is undefined; in practice an infinity that turns positions into NaN.
  if (std::abs(v) <= std::numeric_limits<float>::max()) return true;
  std::ostringstream text;
  text << v;
  c.Error("number " + text.str() + " is out of range (at most 3.4e38 either way)");
  return false;
}
}  // namespace detail

void FieldTraits<Color>::Load(Color& out, const Json& j, LoadContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Checking every character after '#' up front means stoi below cannot throw.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) return c.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    // "#FF8000" gives 255/255 = 1, 128/255 = about 0.5 and 0, with alpha 1 because the size is 7.
    auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // The preset 1 remains as alpha when only three numbers are given.
    float f[4] = {0, 0, 0, 1};
    if (detail::ReadNumbers(j, f, j.size(), c)) out = {f[0], f[1], f[2], f[3]};
    return;
  }
  c.Error(std::string("expected a colour [r, g, b(, a)] or \"#RRGGBB\", got ") + JsonTypeName(j));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto& t = Types();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second;
}

std::map<std::string, ComponentType*, std::less<>>& ComponentRegistry::Types() {
  // Built on the first call, so registration does not depend on static initialisation order.
  static std::map<std::string, ComponentType*, std::less<>> types;
  return types;
}

std::vector<FieldInfo>& ComponentRegistry::NoFields() {
  static std::vector<FieldInfo> none;
  return none;
}

}  // namespace engine
