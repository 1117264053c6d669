/*
 * Keeps one world's lists of enabled render components, with each item carrying its own membership
 * mark: a non-null scene_ means it is listed. The Join and Leave overloads send meshes and
 * particle systems to swap lists, which store a position in the item, and cameras and lights to
 * ordered lists. Camera changes only mark the cached main camera stale; the next mainCamera() call
 * searches again.
 */
#include "engine/render/RenderScene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

RenderScene& RenderScene::Of(World& world) {
  if (RenderScene* scene = world.GetSystem<RenderScene>()) return *scene;
  return world.AddSystem(std::make_unique<RenderScene>());
}

RenderScene* RenderScene::Current() {
  World* world = World::CurrentOrNull();
  return world ? world->GetSystem<RenderScene>() : nullptr;
}

template <class T>
void RenderScene::JoinSwapList(std::vector<T*>& list, T& item) {
  // An item already in a scene stays there, so moving it to another scene takes a Leave on the
  // first one before the Join.
  if (item.scene_) return;
  item.scene_ = this;
  item.listIndex_ = static_cast<int>(list.size());
  list.push_back(&item);
}

template <class T>
void RenderScene::LeaveSwapList(std::vector<T*>& list, T& item) {
  if (item.scene_ != this) return;
  T* last = list.back();
  // With A, B, C listed and A leaving, C moves to slot 0 and takes index 0 before the tail is
  // popped. When the leaver is itself last these are self-assignments, so its listIndex_ may be
  // reset only afterwards.
  list[static_cast<size_t>(item.listIndex_)] = last;
  last->listIndex_ = item.listIndex_;
  list.pop_back();
  item.scene_ = nullptr;
  item.listIndex_ = -1;
}

template <class T>
void RenderScene::JoinOrderedList(std::vector<T*>& list, T& item) {
  if (item.scene_) return;
  item.scene_ = this;
  list.push_back(&item);
}

template <class T>
void RenderScene::LeaveOrderedList(std::vector<T*>& list, T& item) {
  if (item.scene_ != this) return;
  // A linear erase keeps the remaining order, which the first-camera and first-light choices
  // depend on.
  list.erase(std::find(list.begin(), list.end(), &item));
  item.scene_ = nullptr;
}

void RenderScene::Join(MeshRenderer& renderer) { JoinSwapList(renderers_, renderer); }
void RenderScene::Leave(MeshRenderer& renderer) { LeaveSwapList(renderers_, renderer); }
void RenderScene::Join(ParticleSystem& system) { JoinSwapList(particleSystems_, system); }
void RenderScene::Leave(ParticleSystem& system) { LeaveSwapList(particleSystems_, system); }
void RenderScene::Join(Light& light) { JoinOrderedList(lights_, light); }
void RenderScene::Leave(Light& light) { LeaveOrderedList(lights_, light); }

void RenderScene::Join(Camera& camera) {
  JoinOrderedList(cameras_, camera);
  mainStale_ = true;
}

void RenderScene::Leave(Camera& camera) {
  LeaveOrderedList(cameras_, camera);
  // The cached pointer may be the very camera that leaves, so it must not be returned again.
  mainStale_ = true;
}

Camera* RenderScene::mainCamera() {
  if (mainStale_) {
    main_ = FindMainCamera();
    mainStale_ = false;
  }
  return main_;
}

Camera* RenderScene::FindMainCamera() const {
  if (cameras_.empty()) return nullptr;
  const int mainTag = Tags::Find("MainCamera");
  // A negative tag id matches no camera here, so the search then falls back to the first one.
  for (Camera* c : cameras_)
    if (mainTag >= 0 && c->gameObject().tagId() == mainTag) return c;
  return cameras_.front();
}

}  // namespace engine
