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
//
// The look around the scene is the camera's too: what it clears to (a flat colour, or a sky
// fading from the horizon colour at the horizon to the zenith colour at the top of the
// picture) and the distance fog over lit surfaces, which fades them to that horizon colour:
//
//   { "type": "Camera", "clearFlags": "Sky", "skyZenithColor": [0.3, 0.5, 0.85],
//     "skyHorizonColor": [0.8, 0.87, 0.93], "fog": true, "fogStart": 35, "fogEnd": 160 }
#pragma once

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class RenderScene;

/// What a camera's picture starts from before the scene is drawn.
enum class CameraClear { SolidColor, Sky };
inline std::span<const EnumEntry<CameraClear>> EnumValueNames(CameraClear) {
  static constexpr EnumEntry<CameraClear> entries[] = {{"SolidColor", CameraClear::SolidColor}, {"Sky", CameraClear::Sky}};
  return entries;
}

class Camera : public Component {
 public:
  /// Vertical field of view in degrees, in (0, 180); usually 60.
  float fieldOfView = 60.0f;
  /// Distance to the near clip plane in world units, > 0.
  float nearClipPlane = 0.3f;
  /// Distance to the far clip plane in world units, > nearClipPlane.
  float farClipPlane = 1000.0f;
  /// SolidColor: the picture starts as backgroundColor. Sky: as the sky gradient below.
  CameraClear clearFlags = CameraClear::SolidColor;
  /// What the renderer clears the picture to with clearFlags SolidColor.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  /// The sky at the top row of the picture (clearFlags Sky).
  Color skyZenithColor{0.32f, 0.52f, 0.85f, 1.0f};
  /// The sky at the horizon and below it (clearFlags Sky); the fog's colour too.
  Color skyHorizonColor{0.80f, 0.87f, 0.93f, 1.0f};
  /// Distance fog over lit and trap-fill surfaces: none up to fogStart, then a linear fade
  /// to horizonColor() reached at fogEnd (metres from the camera, 0 <= fogStart < fogEnd).
  bool fog = false;
  float fogStart = 40.0f;
  float fogEnd = 200.0f;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("skyZenithColor", &Camera::skyZenithColor)
        .Field("skyHorizonColor", &Camera::skyHorizonColor)
        .Field("fog", &Camera::fog)
        .Field("fogStart", &Camera::fogStart)
        .Field("fogEnd", &Camera::fogEnd);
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

  /// The colour where the picture meets the horizon, and the fog's: skyHorizonColor with a
  /// sky, else backgroundColor.
  Color horizonColor() const { return clearFlags == CameraClear::Sky ? skyHorizonColor : backgroundColor; }
  /// Where the horizon (the level view direction) crosses the picture's vertical axis, in
  /// normalised device y: -1 the bottom row, +1 the top; beyond that range when the horizon
  /// is out of sight (above +1 when looking down past the top edge). Roll is ignored.
  float horizonNdcY() const;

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
