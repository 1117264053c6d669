/*
 * Checks numbers against limits and words the problems found. Each check adds to the caller's list
 * and returns the object, so calls chain and a failed check does not stop the next.
 * ForEachObjectPath supplies the object paths that such problems carry.
 */
#include "engine/data/FieldRanges.h"

#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace engine {
namespace {

// Whole numbers print without a fraction or exponent: 2.0 gives "2", 0.5 gives "0.5". The 1e15
// bound keeps the cast in range; NaN and infinities fail the test and go through the stream.
std::string Number(double v) {
  if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::ostringstream o;
  o << v;
  return o.str();
}

// Visits a parent before its children, extending the path on the way down: "/Level", then
// "/Level/Barrel".
void Visit(GameObject& o, const std::string& parentPath,
           const std::function<void(GameObject&, const std::string&)>& visit) {
  const std::string path = parentPath + "/" + o.name;
  visit(o, path);
  for (Transform* child : o.transform().children()) Visit(child->gameObject(), path, visit);
}

}  // namespace

void ForEachObjectPath(GameObject& root, const std::function<void(GameObject&, const std::string& path)>& visit) {
  Visit(root, "", visit);
}

FieldRanges::FieldRanges(LoadErrors& problems, std::string file, std::string objectPath, std::string component)
    : problems_(problems), file_(std::move(file)), path_(std::move(objectPath)), component_(std::move(component)) {}

FieldRanges& FieldRanges::AtLeast(std::string_view field, double value, double min) {
  // Comparison alone would let positive infinity through, hence the isfinite test.
  if (!(std::isfinite(value) && value >= min)) Add(field, value, "at least " + Number(min));
  return *this;
}

FieldRanges& FieldRanges::Above(std::string_view field, double value, double min) {
  if (!(std::isfinite(value) && value > min)) Add(field, value, "above " + Number(min));
  return *this;
}

FieldRanges& FieldRanges::Within(std::string_view field, double value, double min, double max) {
  if (!(std::isfinite(value) && value >= min && value <= max)) Add(field, value, Number(min) + "-" + Number(max));
  return *this;
}

FieldRanges& FieldRanges::AtLeast(std::string_view field, const Vector3& value, double min) {
  // Stops at the first bad axis, so a vector such as [-1, -2, 3] gives one problem showing its
  // three values.
  for (float v : {value.x, value.y, value.z})
    if (!(std::isfinite(v) && v >= min)) {
      std::ostringstream text;
      text << "[" << value.x << ", " << value.y << ", " << value.z << "]";
      problems_.Add({file_, path_, component_ + " " + std::string(field) + " " + text.str() +
                                       " must be at least " + Number(min) + " in each axis"});
      break;
    }
  return *this;
}

void FieldRanges::Add(std::string_view field, double value, const std::string& range) {
  problems_.Add({file_, path_, component_ + " " + std::string(field) + " " + Number(value) + " must be " + range});
}

}  // namespace engine
