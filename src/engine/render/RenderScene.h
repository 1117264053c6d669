// The render side of one world: its enabled mesh renderers, particle systems, cameras and
// lights. Each joins its own world's scene in OnEnable and leaves in OnDisable (and in its
// destructor), so a renderer walks only its world's items and never filters by world.
//
//   RenderScene& scene = RenderScene::Of(world);    // added to the world on first call
//   for (const MeshRenderer* r : scene.renderers()) ...
//   Camera* cam = scene.mainCamera();
//
// Order: cameras and lights stay in the order they were enabled. Renderers and particle
// systems are swap-removed (O(1) to leave): a leaver's place goes to the last item, so
// their order is enabling order only until one leaves; the GL renderer sorts them anyway.
//
// Main camera: cached and worked out again only after a camera joins or leaves. Tags are
// plain fields (GameObject::SetTag is not watched), so retagging an enabled camera is not
// seen until a camera next joins or leaves; call RefreshMainCamera() after doing so.
//
// Lists are non-owning; an item is in them only while it is enabled on an active object,
// and the world deletes its objects before its systems, so no entry outlives its item.
#pragma once

#include <vector>

#include "engine/core/World.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

class RenderScene : public EngineSystem {
 public:
  /// The world's render scene, added on first call.
  static RenderScene& Of(World& world);
  /// The current world's render scene; nullptr when there is no current world or nothing
  /// of it ever registered (so it has nothing to draw).
  static RenderScene* Current();

  /// Enabled renderers; valid until a renderer is enabled, disabled or destroyed.
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  /// Enabled particle systems; valid until one is enabled, disabled or destroyed.
  const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
  /// Enabled cameras in enabling order; valid until a camera is enabled, disabled or destroyed.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  /// Enabled lights in enabling order; valid until a light is enabled, disabled or destroyed.
  const std::vector<Light*>& lights() const { return lights_; }

  /// The first enabled camera tagged "MainCamera", else the first enabled camera, else
  /// nullptr (cached; see the header comment). Valid until a camera is disabled or destroyed.
  Camera* mainCamera();
  /// The first enabled light, or nullptr.
  Light* mainLight() const { return lights_.empty() ? nullptr : lights_.front(); }
  /// Works the main camera out again at the next mainCamera() (after retagging a camera).
  void RefreshMainCamera() { mainStale_ = true; }

  // Internal (the render components' OnEnable / OnDisable): joining twice or leaving when
  // not joined does nothing.
  void Join(MeshRenderer& renderer);
  void Leave(MeshRenderer& renderer);
  void Join(ParticleSystem& system);
  void Leave(ParticleSystem& system);
  void Join(Camera& camera);
  void Leave(Camera& camera);
  void Join(Light& light);
  void Leave(Light& light);

 private:
  template <class T>
  void JoinSwapList(std::vector<T*>& list, T& item);
  template <class T>
  void LeaveSwapList(std::vector<T*>& list, T& item);
  template <class T>
  void JoinOrderedList(std::vector<T*>& list, T& item);
  template <class T>
  void LeaveOrderedList(std::vector<T*>& list, T& item);
  Camera* FindMainCamera() const;

  std::vector<MeshRenderer*> renderers_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  Camera* main_ = nullptr;  // non-owning cache, valid while !mainStale_
  bool mainStale_ = false;
};

}  // namespace engine
