// A perspective camera: where the view is from (its Transform), its lens, and the
// conversions between world points, screen pixels and picking rays.
//
// The camera looks along its transform's +z (forward) with +y up and +x to the right of
// the screen; the transform's scale is ignored. Screen pixels have their origin at the
// bottom-left corner, y up, as Screen says; (0, 0) is that corner and (Screen::width(),
// Screen::height()) the opposite one, so the centre of the screen is (width/2, height/2).
// The picture covers the whole screen: the aspect ratio is the screen's.
//
//   Camera* cam = Camera::main();
//   Ray ray = cam->ScreenPointToRay(Input::pointerPosition());
//
// Matrices follow GL: worldToCameraMatrix maps into a right-handed view space looking down
// -z (so a point in front of the camera has a negative view z), and projectionMatrix maps
// that to clip space with depth -1 at the near plane and +1 at the far plane.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class RenderScene;

class Camera : public Component {
 public:
  /// Vertical field of view in degrees, in (0, 180); usually 60.
  float fieldOfView = 60.0f;
  /// Distance to the near clip plane in world units, > 0.
  float nearClipPlane = 0.3f;
  /// Distance to the far clip plane in world units, > nearClipPlane.
  float farClipPlane = 1000.0f;
  /// What the renderer clears the picture to before drawing.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
  }

  ~Camera() override;

  /// The first enabled camera (in the order they were enabled) of the current world whose
  /// object is tagged "MainCamera", else the first enabled camera, else nullptr
  /// (RenderScene::mainCamera(): cached; retagging an enabled camera needs
  /// RenderScene::RefreshMainCamera()). The pointer is valid until the end of the frame.
  static Camera* main();
  /// Enabled cameras of the current world, in the order they were enabled. Valid until a
  /// camera is enabled, disabled or destroyed, or another world is made current.
  static const std::vector<Camera*>& allCameras();

  /// Screen width / height.
  float aspect() const;
  /// View space (GL convention, see above) to clip space.
  Matrix4x4 projectionMatrix() const;
  /// World space to view space: the inverse of the camera's pose with z negated.
  Matrix4x4 worldToCameraMatrix() const;
  /// projectionMatrix() * worldToCameraMatrix().
  Matrix4x4 worldToClipMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  /// The ray from the camera through a pixel: origin on the near plane, unit direction.
  Ray ScreenPointToRay(Vector2 pixels) const;
  /// Pixel x, y of a world point, and z = its distance in front of the camera along the
  /// view direction in world units. z <= 0 means the point is not in front of the camera;
  /// x and y are then meaningless.
  Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
  /// The world point at pixel (x, y) and z world units in front of the camera (the inverse
  /// of WorldToScreenPoint).
  Vector3 ScreenToWorldPoint(Vector3 pixelsAndDepth) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderScene;

  struct Lens {
    float tanHalfFov;
    float nearClip;
    float farClip;
  };
  /// The lens with out-of-range values replaced by the nearest usable ones.
  Lens lens() const;
  /// The point in camera-local space (+z forward) seen at pixel (x, y) at depth z.
  Vector3 LocalPointAt(Vector2 pixels, float depth, float tanHalfFov) const;

  RenderScene* scene_ = nullptr;  // non-owning: the scene this is listed in while enabled
};

}  // namespace engine
