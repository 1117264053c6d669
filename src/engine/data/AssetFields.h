// Designer fields holding shared assets: std::shared_ptr<const T> loads from the asset's
// name (a string) or null. Include where fields of asset types are registered.
#pragma once

#include <memory>

#include "engine/core/Fields.h"
#include "engine/data/Assets.h"

namespace engine {

template <class T>
struct FieldTraits<std::shared_ptr<const T>> {
  static void Load(std::shared_ptr<const T>& out, const Json& j, LoadContext& c) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) return c.Error(std::string("expected an asset name or null, got ") + JsonTypeName(j));
    Assets* assets = c.assets();
    if (!assets) return c.Error("assets cannot be loaded here");
    auto asset = assets->Get<T>(j.get<std::string>());
    out = asset.value_or(nullptr);
    if (!asset) c.Error("\"" + j.get<std::string>() + "\": " + asset.error().ToString());
  }
  static void Copy(const std::shared_ptr<const T>& s, std::shared_ptr<const T>& d, const CopyContext&) { d = s; }
};

}  // namespace engine
