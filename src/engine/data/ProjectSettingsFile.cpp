/*
 * Validates a whole parsed settings document before touching any global state. Tags, layers and
 * ignored pairs are gathered into local lists while a Reader collects errors, and a bad entry is
 * noted rather than ending the pass, so one call can report several problems. LayerMask and Tags
 * are written only if no error was recorded, which means a rejected document changes neither.
 */
#include "engine/data/ProjectSettingsFile.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Layers.h"
#include "engine/core/Tags.h"

namespace engine {
namespace {

struct Reader {
  const std::string& file;
  LoadErrors errors;
  void Error(const std::string& path, const std::string& what) { errors.Add({file, path, what}); }
  bool ok() const { return errors.empty(); }
};

struct LayerDecl {
  int index;
  std::string name;
  bool collides;
};

}  // namespace

Result<void, LoadErrors> ApplyProjectSettings(const nlohmann::json& doc, const std::string& fileName) {
  Reader r{fileName, {}};
  // A root of another type ends here, because the iterator's key() below works only on objects.
  if (!doc.is_object()) {
    r.Error("/", "expected an object with \"tags\", \"layers\" and \"ignoreCollisions\"");
    return r.errors;
  }
  std::vector<std::string> tags;
  std::vector<LayerDecl> layers;
  std::vector<std::pair<std::string, std::string>> ignored;

  // A misspelt key such as "layer" would otherwise be ignored without a word.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "tags" && it.key() != "layers" && it.key() != "ignoreCollisions")
      r.Error("/" + it.key(), "unknown key");

  if (auto t = doc.find("tags"); t != doc.end()) {
    if (!t->is_array()) r.Error("/tags", "expected an array of names");
    // The array test is repeated here because size() also counts an object's members, and indexing
    // an object by number throws.
    for (size_t i = 0; t->is_array() && i < t->size(); ++i) {
      if ((*t)[i].is_string() && !(*t)[i].get<std::string>().empty()) {
        tags.push_back((*t)[i].get<std::string>());
      } else {
        r.Error("/tags/" + std::to_string(i), "expected a non-empty name");
      }
    }
  }

  std::array<bool, LayerMask::Count> seen{};
  if (auto l = doc.find("layers"); l != doc.end()) {
    if (!l->is_array()) r.Error("/layers", "expected an array");
    for (size_t i = 0; l->is_array() && i < l->size(); ++i) {
      const auto& e = (*l)[i];
      std::string at = "/layers/" + std::to_string(i);
      if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer() || !e.contains("name") ||
          !e["name"].is_string()) {
        r.Error(at, "expected {\"index\": 0-31, \"name\": \"...\"}");
        continue;
      }
      // Compared wide: 4294967304 must not wrap round to layer 8.
      const auto& ix = e["index"];
      // A negative number is held as signed: -1 takes the second branch and fails there instead of
      // being read as a huge unsigned value.
      const bool inRange = ix.is_number_unsigned() ? ix.get<uint64_t>() < LayerMask::Count
                                                   : ix.get<int64_t>() >= 0 && ix.get<int64_t>() < LayerMask::Count;
      if (!inRange) {
        r.Error(at + "/index", "layer index must be 0-31");
        continue;
      }
      const int index = ix.get<int>();
      // A repeated index is an error, but the entry is still kept, so pairs that use its name are
      // not also reported as unknown.
      if (seen[index]) r.Error(at + "/index", "layer " + std::to_string(index) + " is declared twice");
      seen[index] = true;
      bool collides = true;
      if (e.contains("collides")) {
        if (e["collides"].is_boolean()) {
          collides = e["collides"].get<bool>();
        } else {
          r.Error(at + "/collides", "expected true or false");
        }
      }
      for (auto k = e.begin(); k != e.end(); ++k)
        if (k.key() != "index" && k.key() != "name" && k.key() != "collides") r.Error(at + "/" + k.key(), "unknown key");
      layers.push_back({index, e["name"].get<std::string>(), collides});
    }
  }

  // "Default" gives 0 without being declared. For other names the first matching layer wins, and
  // -1 means none, which includes a layer whose entry was rejected above.
  auto layerIndex = [&](const std::string& name) -> int {
    if (name == "Default") return 0;
    for (const auto& l : layers)
      if (l.name == name) return l.index;
    return -1;
  };
  if (auto g = doc.find("ignoreCollisions"); g != doc.end()) {
    if (!g->is_array()) r.Error("/ignoreCollisions", "expected an array of [layer, layer] pairs");
    for (size_t i = 0; g->is_array() && i < g->size(); ++i) {
      const auto& p = (*g)[i];
      std::string at = "/ignoreCollisions/" + std::to_string(i);
      if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
        r.Error(at, "expected a pair of layer names");
        continue;
      }
      for (int k = 0; k < 2; ++k)
        if (layerIndex(p[k].get<std::string>()) < 0)
          r.Error(at + "/" + std::to_string(k), "unknown layer \"" + p[k].get<std::string>() + "\"");
      ignored.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
    }
  }

  if (!r.ok()) return r.errors;
  LayerMask::Reset();
  for (const auto& tag : tags) Tags::Declare(tag);
  for (const auto& l : layers) LayerMask::SetName(l.index, l.name);
  // With index 6 the inner loop also reaches other == 6, so the layer stops colliding with itself
  // too.
  for (const auto& l : layers)
    if (!l.collides)
      for (int other = 0; other < LayerMask::Count; ++other) LayerMask::SetCollides(l.index, other, false);
  // Neither lookup can give -1 here: a pair with an unknown name recorded an error and caused the
  // return above.
  for (const auto& [a, b] : ignored) LayerMask::SetCollides(layerIndex(a), layerIndex(b), false);
  return {};
}

}  // namespace engine
