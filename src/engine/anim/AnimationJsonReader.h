// The JSON walker under the animation file parsers (ClipData.cpp, ControllerData.cpp):
// typed reads of members that report each problem at its JSON path. Internal to engine_anim.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Result.h"

namespace engine::animdata {

using Json = nlohmann::json;

/// Walks a JSON document keeping the path of the value being read, for the problem lines.
class JsonReader {
 public:
  void Problem(const std::string& what) { problems_.Add({"", path_.empty() ? "/" : path_, what}); }
  bool failed() const { return !problems_.empty(); }
  /// Everything reported so far.
  const LoadErrors& problems() const { return problems_; }

  class Scope {
   public:
    Scope(JsonReader& r, std::string_view key) : r_(r), size_(r.path_.size()) {
      r.path_ += '/';
      r.path_ += key;
    }
    Scope(JsonReader& r, size_t index) : Scope(r, std::to_string(index)) {}
    ~Scope() { r_.path_.resize(size_); }

   private:
    JsonReader& r_;
    size_t size_;
  };

  /// Checks j is an object and has only the allowed keys.
  bool Object(const Json& j, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) {
      Problem(std::string("expected an object, got ") + JsonTypeName(j));
      return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
        Scope s(*this, it.key());
        Problem("unknown key \"" + it.key() + "\"");
      }
    }
    return true;
  }
  /// The array at j[key] (absent: empty, or a problem when required).
  const Json* Array(const Json& j, const char* key, bool required) {
    Scope s(*this, key);
    if (!j.contains(key)) {
      if (required) Problem("missing");
      return nullptr;
    }
    const Json& a = j[key];
    if (!a.is_array()) {
      Problem(std::string("expected an array, got ") + JsonTypeName(a));
      return nullptr;
    }
    return &a;
  }
  bool String(const Json& j, const char* key, std::string& out, bool required) {
    Scope s(*this, key);
    if (!j.contains(key)) {
      if (required) Problem("missing");
      return false;
    }
    if (!j[key].is_string()) {
      Problem(std::string("expected a string, got ") + JsonTypeName(j[key]));
      return false;
    }
    out = j[key].get<std::string>();
    return true;
  }
  bool Number(const Json& j, const char* key, float& out, float min) {
    if (!j.contains(key)) return false;
    Scope s(*this, key);
    if (!j[key].is_number()) {
      Problem(std::string("expected a number, got ") + JsonTypeName(j[key]));
      return false;
    }
    double v = j[key].get<double>();
    if (!std::isfinite(v) || v < min) {
      Problem("must be at least " + Format(min));
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }
  bool Bool(const Json& j, const char* key, bool& out) {
    if (!j.contains(key)) return false;
    Scope s(*this, key);
    if (!j[key].is_boolean()) {
      Problem(std::string("expected true or false, got ") + JsonTypeName(j[key]));
      return false;
    }
    out = j[key].get<bool>();
    return true;
  }

  static std::string Format(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

 private:
  LoadErrors problems_;
  std::string path_;
};

}  // namespace engine::animdata
