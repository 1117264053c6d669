// Range checks of one loaded component's field values, for the data validator's checks of
// loaded (dormant) trees: each value out of its range is one problem
// "file: /Object/Path: Type field VALUE must be RANGE".
//
//   FieldRanges(problems, file, path, "Explosion").Above("_explosionRadius", e._explosionRadius, 0);
//
// Every check also refuses NaN and infinities.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

struct Vector3;
class GameObject;

/// Calls visit with root and every object below it, each with its path as the checks name
/// it ("/Level/Barrel": the names from root down).
void ForEachObjectPath(GameObject& root, const std::function<void(GameObject&, const std::string& path)>& visit);

class FieldRanges {
 public:
  /// file: display name ("scenes/Level01.json"); objectPath: "/Level/Barrel"; component: the
  /// type name the messages start with. problems must outlive this.
  FieldRanges(LoadErrors& problems, std::string file, std::string objectPath, std::string component);

  /// value >= min.
  FieldRanges& AtLeast(std::string_view field, double value, double min);
  /// value > min.
  FieldRanges& Above(std::string_view field, double value, double min);
  /// min <= value <= max.
  FieldRanges& Within(std::string_view field, double value, double min, double max);
  /// Every component >= min.
  FieldRanges& AtLeast(std::string_view field, const Vector3& value, double min);

 private:
  void Add(std::string_view field, double value, const std::string& range);

  LoadErrors& problems_;
  std::string file_, path_, component_;
};

}  // namespace engine
