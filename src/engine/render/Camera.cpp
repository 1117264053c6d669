#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace engine {
namespace {

constexpr float kMinFov = 0.01f;
constexpr float kMaxFov = 179.0f;
constexpr float kFallbackNear = 0.01f;
// Below this a point counts as lying in the camera's plane (a division by zero otherwise).
constexpr float kMinDepth = 1e-7f;

}  // namespace

// OnDisable runs before a camera is destroyed; this covers worlds torn down without the steps.
Camera::~Camera() { OnDisable(); }

void Camera::Awake() {
  // Checked once, where a designer's typo shows; lens() keeps every later call safe too.
  const Lens l = lens();
  if (!(fieldOfView >= kMinFov && fieldOfView <= kMaxFov))
    Log::Warning(engine::LogCategory::Render, "Camera on \"", gameObject().name, "\": fieldOfView ", fieldOfView, " is outside 0.01..179; using ",
                 std::atan(l.tanHalfFov) * 2.0f * Mathf::Rad2Deg);
  if (!(nearClipPlane > 0.0f))
    Log::Warning(engine::LogCategory::Render, "Camera on \"", gameObject().name, "\": nearClipPlane ", nearClipPlane, " must be > 0; using ",
                 l.nearClip);
  if (!(farClipPlane > l.nearClip))
    Log::Warning(engine::LogCategory::Render, "Camera on \"", gameObject().name, "\": farClipPlane ", farClipPlane,
                 " must be beyond the near plane; using ", l.farClip);
  if (fog && !(fogStart >= 0.0f && fogEnd > fogStart))
    Log::Warning(engine::LogCategory::Render, "Camera on \"", gameObject().name, "\": fog from ", fogStart, " to ", fogEnd,
                 " m needs 0 <= fogStart < fogEnd; the fog is a hard edge at fogStart");
}

void Camera::OnEnable() { RenderScene::Of(gameObject().world()).Join(*this); }

void Camera::OnDisable() {
  if (scene_) scene_->Leave(*this);
}

Camera* Camera::main() {
  RenderScene* scene = RenderScene::Current();
  return scene ? scene->mainCamera() : nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
  static const std::vector<Camera*> none;
  const RenderScene* scene = RenderScene::Current();
  return scene ? scene->cameras() : none;
}

Camera::Lens Camera::lens() const {
  float fov = fieldOfView;
  if (!(fov >= kMinFov)) fov = kMinFov;  // also NaN
  if (fov > kMaxFov) fov = kMaxFov;
  float nearClip = nearClipPlane > 0.0f && std::isfinite(nearClipPlane) ? nearClipPlane : kFallbackNear;
  float farClip = farClipPlane > nearClip && std::isfinite(farClipPlane) ? farClipPlane : nearClip + 1000.0f;
  return {std::tan(fov * 0.5f * Mathf::Deg2Rad), nearClip, farClip};
}

float Camera::horizonNdcY() const {
  // A level ray seen by a camera pitched by e lies e below its forward: at -tan(e) / tan(fov/2).
  const Vector3 forward = transform().forward().normalized();
  const float level = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  constexpr float kOutOfSight = 1e6f;
  if (level < kMinDepth) return forward.y < 0.0f ? kOutOfSight : -kOutOfSight;
  return std::clamp(-(forward.y / level) / lens().tanHalfFov, -kOutOfSight, kOutOfSight);
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Matrix4x4 Camera::projectionMatrix() const {
  const Lens l = lens();
  const float f = 1.0f / l.tanHalfFov;
  Matrix4x4 p;
  p(0, 0) = f / aspect();
  p(1, 1) = f;
  p(2, 2) = (l.farClip + l.nearClip) / (l.nearClip - l.farClip);
  p(2, 3) = 2.0f * l.farClip * l.nearClip / (l.nearClip - l.farClip);
  p(3, 2) = -1.0f;
  p(3, 3) = 0.0f;
  return p;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // The inverse of a rigid pose is its transposed rotation and the rotated-back position.
  const Quaternion inv = Quaternion::Inverse(transform().rotation().normalized());
  Matrix4x4 v = Matrix4x4::TRS(inv * -transform().position(), inv, Vector3::one());
  // GL's view space looks down -z while our camera looks along +z: mirror z.
  for (int col = 0; col < 4; ++col) v(2, col) = -v(2, col);
  return v;
}

Vector3 Camera::LocalPointAt(Vector2 pixels, float depth, float tanHalfFov) const {
  const float ndcX = 2.0f * pixels.x / static_cast<float>(Screen::width()) - 1.0f;
  const float ndcY = 2.0f * pixels.y / static_cast<float>(Screen::height()) - 1.0f;
  return {ndcX * tanHalfFov * aspect() * depth, ndcY * tanHalfFov * depth, depth};
}

Ray Camera::ScreenPointToRay(Vector2 pixels) const {
  const Lens l = lens();
  const Quaternion rot = transform().rotation();
  const Vector3 local = LocalPointAt(pixels, 1.0f, l.tanHalfFov);
  // local has z = 1, so local * near lies on the near plane.
  return {transform().position() + rot * (local * l.nearClip), (rot * local).normalized()};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 pixelsAndDepth) const {
  const Vector3 local = LocalPointAt({pixelsAndDepth.x, pixelsAndDepth.y}, pixelsAndDepth.z, lens().tanHalfFov);
  return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
  // Through the same matrices the renderer draws with, so picking and drawing agree.
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(worldPoint);
  const Vector4 clip = projectionMatrix() * Vector4{view.x, view.y, view.z, 1.0f};
  float w = clip.w;
  if (std::fabs(w) < kMinDepth) w = w < 0.0f ? -kMinDepth : kMinDepth;
  const float ndcX = clip.x / w, ndcY = clip.y / w;
  return {(ndcX + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
          (ndcY + 1.0f) * 0.5f * static_cast<float>(Screen::height()), -view.z};
}

}  // namespace engine
