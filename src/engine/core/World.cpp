/*
 * Owns the objects of a running game and takes them through creation, copying, per-frame callbacks
 * and destruction. objects_ holds live and dormant objects alike, while roots_ lists the live ones
 * without a parent, and lookups and scene unloading start from there. A tree can be built or
 * copied while dormant and then go live as a whole, so its Awake code meets finished objects.
 * Destroy and LoadScene only queue their work, which EndOfFrame carries out once the frame's
 * callbacks have run. Callbacks may create or destroy other objects, so many loops work on copies,
 * handles or indexes.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Worlds in creation order. The function-local static is built on first use, so a World
// constructed during static initialisation finds it ready.
std::vector<World*>& AllWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
World* g_current = nullptr;

// Guards against components that keep adding components from Start.
constexpr int kMaxStartRounds = 64;
// Bounds chains in which OnDestroy code requests further destruction. What is left after the last
// round stays queued for the next frame.
constexpr int kMaxDestroyRounds = 16;

}  // namespace

World::World(uint64_t seed) : random_(seed) {
  AllWorlds().push_back(this);
  MakeCurrent();
}

World::~World() {
  // Remembers whose turn it was, because destroying a world that is not current must not change
  // which one is.
  World* keep = g_current;
  g_current = this;  // OnDestroy code may use the static helpers
  tearingDown_ = true;
  // Handles, not pointers: a root that OnDestroy code parks under a dying one is gone
  // before the loop reaches it.
  for (const Ref<GameObject>& root : std::vector<Ref<GameObject>>(roots_.begin(), roots_.end()))
    if (GameObject* g = root.get()) DestroyNow(*g);
  // Dormant trees are not in roots_, so they are still here and go without the OnDestroy pass of
  // DestroyNow. Systems are released after the objects, so they still exist while objects are
  // being deleted.
  objects_.clear();
  systems_.clear();
  auto& all = AllWorlds();
  all.erase(std::find(all.begin(), all.end(), this));
  // If this world was current, the most recently created survivor takes over, or none. With worlds
  // A, B and C and C current, destroying C makes B current.
  g_current = keep == this ? (all.empty() ? nullptr : all.back()) : keep;
}

// Needs a current world; CurrentOrNull is the form for code that may run without one.
World& World::Current() {
  assert(g_current && "no current world");
  return *g_current;
}

World* World::CurrentOrNull() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// --- objects --------------------------------------------------------------------------

GameObject* World::NewObject(std::string name, Transform* parent, bool live) {
  auto owned = std::make_unique<GameObject>(this, std::move(name));
  GameObject* o = owned.get();
  // The object's own slot in objects_, which lets DeleteTree remove it without a search. Whatever
  // moves an entry of objects_ must update this index.
  o->worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) o->transform().SetParent(parent, false);
  // A live object under a dormant parent would run callbacks inside an unfinished tree, so it
  // stays dormant until MakeLive reaches it through that parent.
  if (live && (!parent || parent->gameObject().live_)) {
    o->live_ = true;
    if (!parent) AddRoot(*o);
    o->RefreshActiveInHierarchy();
  }
  return o;
}

GameObject* World::CreateObject(std::string name, Transform* parent) { return NewObject(std::move(name), parent, true); }

GameObject* World::CreateDormantObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, false);
}

// Adding a root twice has no effect, so callers need not check first. New roots go to the end,
// which keeps the order that Find searches in.
void World::AddRoot(GameObject& o) {
  if (std::find(roots_.begin(), roots_.end(), &o) == roots_.end()) roots_.push_back(&o);
}

void World::RemoveRoot(GameObject& o) {
  auto it = std::find(roots_.begin(), roots_.end(), &o);
  if (it != roots_.end()) roots_.erase(it);
}

// Counts by walking all objects, since objects_ also holds templates and other dormant trees.
size_t World::liveObjectCount() const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->live_; }));
}

// Marks the whole tree live before the single refresh from the top, so callbacks raised by that
// refresh never see a half-live tree. The explicit stack avoids recursion on deep trees.
void World::MakeLive(GameObject& root) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->live_ = true;
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  if (!root.transform().parent()) AddRoot(root);
  root.RefreshActiveInHierarchy();
}

void World::DontDestroyOnLoad(GameObject& root) {
  if (root.transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: \"", root.name, "\"");
    return;
  }
  // The flag is set on the root alone, which is enough because UnloadScene looks at roots and
  // destroys or keeps whole trees.
  root.persistent_ = true;
}

// --- copies -------------------------------------------------------------------------------

GameObject* World::CopyTree(const GameObject& src, Transform* parent, CopyContext& ctx) {
  GameObject* o = NewObject(src.name, parent, false);
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  const Transform& st = src.transform();
  o->transform().SetLocalPosition(st.localPosition());
  o->transform().SetLocalRotation(st.localRotation());
  o->transform().SetLocalScale(st.localScale());
  ctx.map[&src] = o;
  ctx.map[&st] = &o->transform();
  for (const auto& c : src.components()) {
    Component* copy = o->Attach(c->type().create(), c->type());
    // Copied here because enabled_ must also be right for component types without registered
    // fields, which the second pass skips.
    copy->enabled_ = c->enabled_;
    ctx.map[c.get()] = copy;
  }
  for (Transform* child : st.children()) CopyTree(child->gameObject(), &o->transform(), ctx);
  return o;
}

namespace {
// Walks the source tree, not the copy, and finds each target through ctx.map. CopyTree must have
// run on the same source with the same ctx, or at() throws.
void CopyComponentFields(const GameObject& src, const CopyContext& ctx) {
  for (const auto& c : src.components()) {
    const ComponentType& type = c->type();
    if (!type.fields) continue;  // never registered: nothing declared to copy
    auto* dst = static_cast<Component*>(ctx.map.at(c.get()));
    CopyFields(*type.fields, type.self(*c), type.self(*dst), ctx);
  }
  for (Transform* child : src.transform().children()) CopyComponentFields(child->gameObject(), ctx);
}
}  // namespace

GameObject* World::InstantiateDormant(const GameObject& original, Transform* parent) {
  CopyContext ctx;
  GameObject* copy = CopyTree(original, parent, ctx);
  // Second pass: every copy exists, so references into the tree can be remapped.
  CopyComponentFields(original, ctx);
  return copy;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  GameObject* copy = InstantiateDormant(original, parent);
  copy->name += "(Clone)";
  // Under a dormant parent the copy stays dormant and goes live together with that parent.
  if (!parent || parent->gameObject().live_) MakeLive(*copy);
  return copy;
}

GameObject* World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* copy = InstantiateDormant(original, parent);
  copy->name += "(Clone)";
  // Placed before MakeLive, so Awake and OnEnable already see the final position and rotation.
  copy->transform().SetPositionAndRotation(position, rotation);
  if (!parent || parent->gameObject().live_) MakeLive(*copy);
  return copy;
}

// --- destruction ------------------------------------------------------------------------

void World::Destroy(Object* object, float delay) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (!go->live_) {
      Log::Error("Destroy ignored: \"", go->name, "\" is a template or not in a running scene");
      return;
    }
    // Marked at once only when there is no delay: RunStarts skips marked objects, whereas one with
    // a delay must go on living normally until it is due.
    if (delay <= 0) go->destroyRequested_ = true;
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (delay <= 0) c->destroyRequested_ = true;
  } else {
    Log::Error("Destroy ignored: only objects and components can be destroyed");
    return;
  }
  // Due times use scaled time, so a pause holds them back. At time 10 a delay of 2 gives 12, and a
  // negative delay counts as 0.
  destroyQueue_.push_back({object->id(), clock_.time + std::max(0.0f, delay)});
}

// Takes the due entries out of the queue before destroying any, because OnDestroy may call Destroy
// and grow the queue. Such new requests without a delay are handled in the next round of the same
// call.
void World::ProcessDestroyQueue() {
  for (int round = 0; round < kMaxDestroyRounds && !destroyQueue_.empty(); ++round) {
    std::vector<ObjectId> due;
    std::erase_if(destroyQueue_, [&](const PendingDestroy& p) {
      if (p.due > clock_.time + Clock::kDueSlack) return false;
      due.push_back(p.id);
      return true;
    });
    // Only entries with a later due time remain, so further rounds would find nothing.
    if (due.empty()) return;
    for (ObjectId id : due) {
      Object* o = ObjectTable::Lookup(id);
      if (!o) continue;  // already gone with its parent
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyNow(*go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(*c);
      }
    }
  }
}

namespace {
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* c : root.transform().children()) CollectTree(c->gameObject(), out);
}
}  // namespace

// Runs in separate passes over the whole tree: mark, deactivate, call OnDestroy, then delete.
// OnDestroy code can therefore still reach the other objects of the tree, already inactive but not
// yet deleted.
void World::DestroyNow(GameObject& o) {
  std::vector<GameObject*> tree;
  CollectTree(o, tree);
  for (GameObject* g : tree) g->destroyRequested_ = true;
  for (GameObject* g : tree) {
    g->activeInHierarchy_ = false;
    g->Deactivate();
  }
  // Components are visited by index because OnDestroy may add one and reallocate the list. Those
  // that never awoke get no OnDestroy.
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->awoken_) {
        c->awoken_ = false;  // OnDestroy once
        c->OnDestroy();
      }
    }
  DeleteTree(o);
}

void World::DestroyComponentNow(Component& c) {
  GameObject& owner = *c.gameObject_;
  c.RunDisable();
  routines_.StopAll(c);
  if (c.awoken_) {
    c.awoken_ = false;
    c.OnDestroy();
  }
  auto& list = owner.components_;
  // Searched for only now, since OnDestroy may have changed the list and made an earlier iterator
  // invalid. The erase deletes c, so nothing may use it afterwards.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

// Deletes children first, going through a copy of the child list because each child detaches
// itself from its parent. Calls no OnDestroy; DestroyNow does that beforehand, and DeleteDormant
// needs none.
void World::DeleteTree(GameObject& o) {
  for (Transform* child : std::vector<Transform*>(o.transform().children())) DeleteTree(child->gameObject());
  o.transform().DetachSilently();
  RemoveRoot(o);
  for (auto& c : o.components_) {
    // The step lists and the scheduler must drop the component before its memory goes.
    RemoveFromStepLists(*c);
    routines_.StopAll(*c);
  }
  size_t idx = o.worldIndex_;
  // Fills the gap with the last object instead of shifting the rest. With five objects, deleting
  // index 1 moves the one from index 4 into slot 1 and sets its worldIndex_ to 1. If o is itself
  // last, the swap changes nothing.
  std::swap(objects_[idx], objects_.back());
  objects_[idx]->worldIndex_ = idx;
  objects_.pop_back();  // deletes o
}

// Null and live roots are ignored; a live tree has to go through Destroy so that its OnDestroy
// code runs.
void World::DeleteDormant(GameObject* root) {
  if (root && !root->live_) DeleteTree(*root);
}

// --- lookup -------------------------------------------------------------------------------

namespace {
// Depth-first, parent before children, and an inactive object hides its whole subtree. A match
// that returns false continues the walk, which FindGameObjectsWithTag uses to visit every active
// object.
GameObject* FindActive(GameObject& g, const std::function<bool(GameObject&)>& match) {
  if (!g.activeInHierarchy()) return nullptr;
  if (match(g)) return &g;
  for (Transform* c : g.transform().children())
    if (GameObject* found = FindActive(c->gameObject(), match)) return found;
  return nullptr;
}
}  // namespace

// Without a slash, searches all active objects by name; with one, the first part must name a root.
// "/UI/Panel/Title" looks for "Panel/Title" below the root "UI", and "/UI" returns that root
// itself.
GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    for (GameObject* r : roots_) {
      // Roots may share a name, so a root without the rest of the path does not end the search.
      if (r->name != rootName || !r->activeInHierarchy()) continue;
      if (rest.empty()) return r;
      Transform* t = r->transform().Find(rest);
      if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* r : roots_)
    if (GameObject* g = FindActive(*r, [&](GameObject& x) { return x.name == nameOrPath; })) return g;
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  int id = Tags::Find(tag);
  if (id < 0) return nullptr;
  for (GameObject* r : roots_)
    if (GameObject* g = FindActive(*r, [&](GameObject& x) { return x.tagId() == id; })) return g;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  int id = Tags::Find(tag);
  if (id < 0) return out;
  for (GameObject* r : roots_)
    FindActive(*r, [&](GameObject& x) {
      if (x.tagId() == id) out.push_back(&x);
      return false;
    });
  return out;
}

// --- scenes -----------------------------------------------------------------------------

void World::UnloadScene() {
  // Handles, as in ~World: a destroyed root's clean-up may take another root with it.
  std::vector<Ref<GameObject>> scene;
  for (GameObject* root : roots_)
    if (!root->persistent_) scene.emplace_back(root);
  for (const Ref<GameObject>& root : scene)
    if (GameObject* g = root.get()) DestroyNow(*g);
}

bool World::LoadSceneNow(const std::string& name) {
  if (!sceneLoader_) {
    Log::Error(LogCategory::Data, "Scene \"", name, "\" not loaded: no scene loader is installed");
    sceneLoadFailed.Invoke(name);
    return false;
  }
  // The new scene is built dormant while the old one still stands, so a failure costs nothing. Its
  // roots are not in roots_ yet, which is why UnloadScene leaves them alone.
  auto loaded = sceneLoader_(*this, name);
  if (!loaded) {
    Log::Error(LogCategory::Data, "Scene \"", name, "\" not loaded: ", loaded.error().Joined().ToString());
    sceneLoadFailed.Invoke(name);
    return false;
  }
  const std::vector<GameObject*>& roots = *loaded;
  UnloadScene();
  sceneName_ = name;
  // All objects become live (and findable) before the first Awake of the scene.
  std::vector<GameObject*> changed;
  for (GameObject* root : roots) {
    std::vector<GameObject*> tree;
    CollectTree(*root, tree);
    for (GameObject* g : tree) g->live_ = true;
    AddRoot(*root);
  }
  // Activity changes are gathered from all roots first and run together, so no callback runs while
  // the tree is still being walked.
  for (GameObject* root : roots) root->CollectActivityChanges(changed);
  GameObject::RunActivityChanges(changed);
  sceneLoaded.Invoke(name);
  return true;
}

// --- frame loop -------------------------------------------------------------------------

void World::AddToStepLists(Component& c) {
  // steps_ is a bit mask, so a component joins only the lists whose callbacks it asks for.
  if (c.steps_ & kStepUpdate) update_.Add(&c);
  if (c.steps_ & kStepFixedUpdate) fixedUpdate_.Add(&c);
  if (c.steps_ & kStepLateUpdate) lateUpdate_.Add(&c);
}

void World::RemoveFromStepLists(Component& c) {
  update_.Remove(&c);
  fixedUpdate_.Remove(&c);
  lateUpdate_.Remove(&c);
}

namespace {
/// Marked itself or through an ancestor: children go with their parent.
bool MarkedForDestruction(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (t->gameObject().destroyRequested()) return true;
  return false;
}
}  // namespace

void World::RunStarts() {
  for (int round = 0; round < kMaxStartRounds && !startQueue_.empty(); ++round) {
    std::vector<Ref<Component>> batch;
    // Swapped out first: components queued by a Start land in the fresh startQueue_ and run in the
    // next round.
    batch.swap(startQueue_);
    for (const Ref<Component>& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      c->startQueued_ = false;
      // Not enabled and active any more: Start waits for the next OnEnable. Objects already
      // marked for destruction (a duplicate singleton removing itself in Awake) never start.
      if (!c->running_ || c->started_) continue;
      if (c->destroyRequested_ || MarkedForDestruction(*c->gameObject_)) continue;
      c->started_ = true;
      c->Start();
      // Start may have disabled the component. Joining the lists only here also means that no
      // Update comes before Start.
      if (c->running_) AddToStepLists(*c);
    }
  }
}

// Turns variable frame lengths into whole fixed steps and carries the remainder over. With a step
// of 0.02 and a frame of 0.05, two steps run and about 0.01 waits for the next frame.
void World::RunFixedSteps() {
  const double step = clock_.fixedDeltaTime;
  fixedAccumulator_ += clock_.deltaTime;
  // The epsilon absorbs the rounding of frame lengths such as 1/60 summed in floats.
  while (fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    clock_.fixedTime += step;
    clock_.inFixedStep = true;
    fixedUpdate_.Run([](Component& c) { c.FixedUpdate(); });
    routines_.RunFixedStep();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(clock_.fixedDeltaTime);
    clock_.inFixedStep = false;
  }
}

void World::Step(double frameSeconds) {
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = static_cast<float>(frameSeconds);
  clock_.unscaledTime += frameSeconds;
  const double scale = clock_.paused ? 0.0 : clock_.timeScale;
  // The cap comes before the scale and limits how many fixed steps a long frame can cause. A 0.5
  // second frame with a cap of 0.1 and a time scale of 2 advances game time by 0.2. Unscaled time
  // is not capped.
  double scaled = std::min(frameSeconds, static_cast<double>(clock_.maximumDeltaTime)) * scale;
  clock_.deltaTime = static_cast<float>(scaled);
  clock_.time += scaled;

  RunStarts();
  RunFixedSteps();
  // By index: a system may be added while the systems run (it joins at once).
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Input();
  // Components created during the fixed steps or Input start here, in time for this frame's
  // Update.
  RunStarts();
  update_.Run([](Component& c) { c.Update(); });
  routines_.RunFrame();
  lateUpdate_.Run([](Component& c) { c.LateUpdate(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
  EndOfFrame();
}

void World::EndOfFrame() {
  ProcessDestroyQueue();
  if (!pendingScene_.empty()) {
    // Moved out and cleared before loading, so a LoadScene call made by the new scene's Awake code
    // is kept for the next frame instead of being wiped.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
}

// Collects the running components before the first callback, because OnApplicationQuit may alter
// the trees. The handles skip components destroyed by an earlier callback.
void World::NotifyQuit() {
  std::vector<Component*> all;
  for (GameObject* root : roots_) {
    std::vector<GameObject*> tree;
    CollectTree(*root, tree);
    for (GameObject* g : tree)
      for (auto& c : g->components_)
        if (c->running_) all.push_back(c.get());
  }
  std::vector<Ref<Component>> refs(all.begin(), all.end());
  for (auto& r : refs)
    if (Component* c = r.get()) c->OnApplicationQuit();
}

// --- free helpers -------------------------------------------------------------------------

void Destroy(Object* obj, float delay) { World::Current().Destroy(obj, delay); }
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return World::Current().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  return World::Current().Instantiate(original, position, rotation, parent);
}
void DontDestroyOnLoad(GameObject& root) { World::Current().DontDestroyOnLoad(root); }

}  // namespace engine
