// Position, rotation and scale of a GameObject and its place in the hierarchy.
//
// Local values are stored; world values are derived and cached, recomputed on read after
// the object or one of its ancestors changed. Euler angles are in degrees.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

class Transform : public Object {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *gameObject_; }

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  /// Moves under newParent (nullptr: to the root). worldPositionStays keeps the world pose.
  /// Refuses (returns false) to parent under itself or a descendant.
  bool SetParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Child by name, or by a path of names "a/b/c"; inactive children count. nullptr when absent.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  // --- local pose ---
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

  // --- world pose ---
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  /// World scale, exact for unrotated or uniformly scaled chains.
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  /// Rotates by euler degrees about the local axes.
  void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }
  void RotateAround(Vector3 point, Vector3 axis, float angleDeg);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

  /// Set whenever this transform or an ancestor changes; whoever mirrors transforms
  /// (physics) clears it after reading.
  bool hasChanged = true;
  /// Internal: called by whoever mirrors this transform (physics); only the changes of
  /// mirrored transforms count in changeCount(). A transform stays mirrored.
  void MarkMirrored();
  /// Counts the raisings of hasChanged on mirrored transforms (all worlds): a mirror that saw
  /// the same count last time knows none of its flags has been raised since.
  static uint64_t changeCount() { return changeCount_; }

  /// Internal: pose write-back from the physics step; does not raise hasChanged.
  void SetWorldPoseFromSimulation(Vector3 p, Quaternion q);

 private:
  friend class World;
  /// Leaves the parent without any notification (the object is being deleted).
  void DetachSilently();
  void MarkDirty();
  /// Adds delta to the mirrored count of this transform and its ancestors.
  void CountMirrored(int delta);
  void UpdateWorld() const;

  static inline uint64_t changeCount_ = 0;
  GameObject* gameObject_;  // non-owning: the transform is a member of its object
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;  // non-owning; the world owns every object

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};

  bool mirrored_ = false;
  int mirroredInSubtree_ = 0;  // mirrored transforms here and below
  // A dirty transform's descendants are all dirty too: a transform cleans its ancestors first.
  mutable bool dirty_ = true;
  mutable Matrix4x4 world_;
  mutable Quaternion worldRotation_;
};

}  // namespace engine
