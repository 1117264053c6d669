// The running game: every object, the frame loop, time, routines, the random source and
// the open scene. One world is current at a time (the static helpers such as Time,
// Random, Destroy and GameObject::Find act on it).
//
// Frame order (Step):
//   pending Starts -> fixed steps (each: FixedUpdate, fixed-step routines, systems'
//   FixedStep = physics and contacts) -> systems' Input -> pending Starts -> Update ->
//   routines -> LateUpdate -> systems' Render -> end of frame (deferred destruction, then a
//   requested scene load).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Result.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/StepList.h"
#include "engine/core/Time.h"

namespace engine {

/// A back end plugged into the frame loop (physics, input, renderer, audio).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FixedStep(float /*dt*/) {}
  virtual void Input() {}
  virtual void Render() {}
};

/// Builds the objects of a named scene, not yet live, and returns its roots; on failure
/// every problem (and nothing is left behind).
using SceneLoaderFn = std::function<Result<std::vector<GameObject*>, LoadErrors>(World&, const std::string& name)>;

class World {
 public:
  explicit World(uint64_t seed = 1);
  ~World();
  /// True while the destructor removes the objects: contact-style callbacks are not raised.
  bool isTearingDown() const { return tearingDown_; }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();
  /// Makes this the world the static helpers act on (a new world makes itself current).
  void MakeCurrent();

  // --- frame loop ---
  /// Advances one frame of the given real length in seconds (usually 1/60).
  void Step(double frameSeconds);
  const Clock& clock() const { return clock_; }
  Clock& clock() { return clock_; }
  RandomSource& random() { return random_; }
  RoutineScheduler& routines() { return routines_; }

  // --- objects ---
  /// A new live object (or one under a not-yet-live parent, which stays not live).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// A new object that runs nothing until it is made live (templates, scenes being loaded).
  GameObject* CreateDormantObject(std::string name, Transform* parent = nullptr);
  /// Destroys a GameObject (with its children) or a Component at the end of the frame,
  /// or after delay seconds of scaled time.
  void Destroy(Object* object, float delay = 0.0f);
  /// Deletes a dormant object tree at once (loaders discarding a failed load).
  void DeleteDormant(GameObject* root);
  /// Deep copy of original (objects, components, designer fields; references into the
  /// copied tree point to the copy). Awake and OnEnable run before it returns.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  /// Copy that stays dormant (a scene being loaded places template instances this way).
  GameObject* InstantiateDormant(const GameObject& original, Transform* parent);
  void DontDestroyOnLoad(GameObject& root);
  /// Turns a dormant tree live: Awake and OnEnable for its active objects.
  void MakeLive(GameObject& root);

  const std::vector<GameObject*>& rootObjects() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  size_t liveObjectCount() const;
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const;

  // --- scenes ---
  void SetSceneLoader(SceneLoaderFn loader) { sceneLoader_ = std::move(loader); }
  /// Replaces the open scene at the end of this frame.
  void LoadScene(std::string name) { pendingScene_ = std::move(name); }
  /// Replaces the open scene now; false (current scene kept) when it cannot be loaded.
  bool LoadSceneNow(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  /// Raised after a new scene's Awake calls and before its Start calls.
  Event<const std::string&> sceneLoaded;
  /// Raised with the scene's name when a load (now or deferred) fails; the error is logged.
  Event<const std::string&> sceneLoadFailed;

  // --- application ---
  /// OnApplicationQuit to every live component.
  void NotifyQuit();
  void RequestQuit() { quitRequested_ = true; }
  /// Raised by the front end when the app stops being in front of the player: sent to the
  /// background (phones), minimised or the window lost focus; once per time away, between
  /// frames. Headless runs never raise it.
  Event<> applicationPaused;
  bool quitRequested() const { return quitRequested_; }

  // --- systems ---
  template <class S>
  S& AddSystem(std::unique_ptr<S> system);
  template <class S>
  S* GetSystem() const;

  // Internal (SceneSingleton.h): the instance registered under a singleton type's slot.
  Ref<Component>& singletonSlot(size_t slot) {
    if (slot >= singletons_.size()) singletons_.resize(slot + 1);
    return singletons_[slot];
  }

  // Internal (engine): step lists and start queue.
  void QueueStart(Component& c) { startQueue_.push_back(Ref<Component>(&c)); }
  void AddToStepLists(Component& c);
  void RemoveFromStepLists(Component& c);
  void AddRoot(GameObject& o);
  void RemoveRoot(GameObject& o);

 private:
  bool tearingDown_ = false;
  void RunStarts();
  void RunFixedSteps();
  void EndOfFrame();
  void ProcessDestroyQueue();
  void DestroyNow(GameObject& o);
  void DestroyComponentNow(Component& c);
  void DeleteTree(GameObject& o);
  GameObject* CopyTree(const GameObject& src, Transform* parent, struct CopyContext& ctx);
  GameObject* NewObject(std::string name, Transform* parent, bool live);
  void UnloadScene();

  Clock clock_;
  RandomSource random_;
  RoutineScheduler routines_{clock_};
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;  // live roots in creation order (scene and persistent)
  StepList update_{0}, fixedUpdate_{1}, lateUpdate_{2};
  std::vector<Ref<Component>> startQueue_;
  struct PendingDestroy {
    ObjectId id;
    double due;
  };
  std::vector<PendingDestroy> destroyQueue_;
  double fixedAccumulator_ = 0;
  SceneLoaderFn sceneLoader_;
  std::string sceneName_;
  std::string pendingScene_;
  bool quitRequested_ = false;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
  std::vector<Ref<Component>> singletons_;  // by SceneSingleton slot
  World* previous_ = nullptr;
};

/// Destroys obj (a GameObject or Component) in the current world at the end of the frame.
void Destroy(Object* obj, float delay = 0.0f);
inline void Destroy(Object& obj, float delay = 0.0f) { Destroy(&obj, delay); }
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
void DontDestroyOnLoad(GameObject& root);

// ---------------------------------------------------------------------------------------

template <class T>
T* World::FindObjectOfType() const {
  for (GameObject* r : roots_)
    if (T* t = r->GetComponentInChildren<T>()) return t;
  return nullptr;
}

template <class S>
S& World::AddSystem(std::unique_ptr<S> system) {
  S& ref = *system;
  systemsByType_[std::type_index(typeid(S))] = system.get();
  systems_.push_back(std::move(system));
  return ref;
}

template <class S>
S* World::GetSystem() const {
  auto it = systemsByType_.find(std::type_index(typeid(S)));
  return it == systemsByType_.end() ? nullptr : static_cast<S*>(it->second);
}

}  // namespace engine
