/*
 * Stores the local pose and derives the world matrix and rotation from it on demand. Local setters
 * write their value and call MarkDirty, which flags the subtree; the next world read goes through
 * UpdateWorld, which brings the ancestors up to date first. World setters convert their argument
 * into the parent's space and store that. Changes of parent also keep mirroredInSubtree_ right
 * along the ancestor chain, because MarkDirty depends on it.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[index] : nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject_->RootIndex();
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the erase, when the list is one shorter: with 3 children, index 9 becomes 2,
  // which appends at the end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// Each round looks for one name among the direct children. The first match is taken without
// backtracking: with two children "a", the path "a/b" searches only the first. An empty path gives
// nullptr, not this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject_->name == name) {
        next = c;
        break;
      }
    at = next;
  }
  return const_cast<Transform*>(at == this ? nullptr : at);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return true;
  // A cycle would make the upward walks in root and IsChildOf endless.
  if (newParent && newParent->IsChildOf(this)) return false;
  // The world pose has to be read before parent_ changes, as it is derived through the old parent.
  Vector3 p = position();
  Quaternion r = rotation();
  Vector3 s = lossyScale();

  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // The whole subtree moves, so the old ancestors lose its full mirrored count and the new ones
    // gain the same amount.
    parent_->CountMirrored(-mirroredInSubtree_);
  }
  Transform* old = parent_;
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    newParent->CountMirrored(mirroredInSubtree_);
  }
  gameObject_->OnParentChanged(old ? &old->gameObject() : nullptr);

  if (worldPositionStays) {
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // Divides axis by axis: a world scale of 2 under a parent scaled by 4 becomes 0.5 locally. An
    // axis on which the parent's scale is 0 gets 0 instead of a division by zero.
    localScale_ = {ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0, ps.z != 0 ? s.z / ps.z : 0};
    MarkDirty();
    SetPositionAndRotation(p, r);
  } else {
    MarkDirty();
  }
  gameObject_->RefreshActiveInHierarchy();
  return true;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::MarkDirty() {
  // A subtree already dirty and flagged stays so until something reads it; only mirrored
  // transforms have their flags cleared in between, so only they force the walk.
  if (dirty_ && hasChanged && mirroredInSubtree_ == 0) return;
  if (mirrored_) ++changeCount_;
  hasChanged = true;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // Reading the parent's matrix cleans the parent first, and so on up to the root. No clean
    // transform is left below a dirty one, which the early return in MarkDirty relies on.
    world_ = parent_->localToWorldMatrix() * local;
    worldRotation_ = (parent_->rotation() * localRotation_).normalized();
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  return {m(0, 3), m(1, 3), m(2, 3)};
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // The world matrix is affine: solve its 3x3 part for p minus the translation (Cramer's
  // rule), a third of a general inverse. A singular part (a zero scale) leaves p as it is,
  // like the general inverse's identity fallback.
  const Matrix4x4& w = localToWorldMatrix();
  Vector3 c0{w(0, 0), w(1, 0), w(2, 0)}, c1{w(0, 1), w(1, 1), w(2, 1)}, c2{w(0, 2), w(1, 2), w(2, 2)};
  Vector3 d = p - Vector3{w(0, 3), w(1, 3), w(2, 3)};
  Vector3 c12 = Vector3::Cross(c1, c2);
  float det = Vector3::Dot(c0, c12);
  if (std::fabs(det) < 1e-20f) return p;
  float inv = 1.0f / det;
  // With a scale of 2 on each axis and d = (4, 0, 0), c12 is (4, 0, 0) and det is 8, so x = 16 / 8
  // = 2.
  return Vector3{Vector3::Dot(d, c12), Vector3::Dot(c0, Vector3::Cross(d, c2)), Vector3::Dot(c0, Vector3::Cross(c1, d))} * inv;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent * local, so the local one is the parent's inverse * q, in that order.
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  // SetRotation then SetPosition, with one pass over the subtree instead of two.
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDeg) {
  Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
  // The offset from point and the transform's own rotation turn by the same q; q stands on the
  // left because axis is in world space.
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetWorldPoseFromSimulation(Vector3 p, Quaternion q) {
  SetPositionAndRotation(p, q);
  // Lowers this transform's flag only. Descendants keep theirs, since they moved along with it.
  hasChanged = false;
}

void Transform::MarkMirrored() {
  // Counting the same transform twice would leave the totals of its ancestors too high for good.
  if (mirrored_) return;
  mirrored_ = true;
  CountMirrored(1);
}

void Transform::CountMirrored(int delta) {
  if (delta == 0) return;
  for (Transform* t = this; t; t = t->parent_) t->mirroredInSubtree_ += delta;
}

void Transform::DetachSilently() {
  if (!parent_) return;
  // The ancestors' counts must drop even in a silent detach, or MarkDirty would lose its early
  // return there.
  parent_->CountMirrored(-mirroredInSubtree_);
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  parent_ = nullptr;
}

}  // namespace engine
