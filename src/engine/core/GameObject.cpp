/*
 * Keeps an object's components, activity flag and place in the hierarchy consistent, and tells the
 * components when these change. An activity change runs in two passes: flags are updated down the
 * subtree, then the enable or disable steps run on the objects that changed. Callbacks may change
 * the very state being walked, so component loops go by index and flags are read again between
 * steps. Creation and searches are passed on to the current World.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string name_) : name(std::move(name_)), world_(world), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return World::Current().CreateObject(std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
  // Out-of-range values are pulled in, so 40 becomes 31 and -1 becomes 0.
  layer = std::clamp(layer, 0, 31);
  if (layer == layer_) return;
  layer_ = layer;
  // By index, because a callback may add a component and reallocate the vector, which would
  // invalidate iterators.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  std::vector<GameObject*> changed;
  CollectActivityChanges(changed);
  RunActivityChanges(changed);
}

void GameObject::CollectActivityChanges(std::vector<GameObject*>& changed) {
  const Transform* p = transform_.parent();
  // Reads the parent's stored flag, which is why a parent must be updated before its children.
  bool now = live_ && activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // the subtree below follows this object
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (Transform* c : transform_.children()) c->gameObject().CollectActivityChanges(changed);
}

void GameObject::RunActivityChanges(const std::vector<GameObject*>& changed) {
  // Flags first, callbacks after: every object of the subtree already reads as active
  // (and can be found) when the first Awake runs.
  for (GameObject* g : changed) {
    // The flag is read now, not when the list was collected: if an earlier callback switched this
    // object off again, it is not activated here.
    if (g->activeInHierarchy_) {
      g->Activate();
    } else {
      g->Deactivate();
    }
  }
}

void GameObject::Activate() {
  // An Awake or enable step may deactivate this object; the loop then stops, and the check below
  // keeps the current component from being enabled.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component* c = components_[i].get();
    c->RunAwake();
    if (activeInHierarchy_) c->RunEnable();
  }
}

void GameObject::Deactivate() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    c->RunDisable();
    // A disabled component's routines end with it, after its disable step has run.
    world_->routines().StopAll(*c);
  }
}

// The owner, type and steps are set before any callback, so Awake can already use its object and
// siblings. On an inactive object the component is only stored, and Activate runs its Awake later.
Component* GameObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->type_ = &type;
  raw->steps_ = type.steps;
  components_.push_back(std::move(c));
  if (activeInHierarchy_) {
    raw->RunAwake();
    if (activeInHierarchy_) raw->RunEnable();
  }
  return raw;
}

// type must describe a concrete class, as create is null for abstract ones.
Component* GameObject::AddComponent(const ComponentType& type) { return Attach(type.create(), type); }

void GameObject::SendTriggerEnter(Collider& other) {
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnTriggerEnter(other);
}

void GameObject::SendTriggerExit(Collider& other) {
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnTriggerExit(other);
}

void GameObject::SendCollisionEnter(const Collision& collision) {
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnCollisionEnter(collision);
}

void GameObject::OnParentChanged(GameObject* oldParent) {
  // Only live objects are entered in the world's root list; a move from one parent to another
  // leaves that list alone.
  if (live_) {
    if (!transform_.parent()) {
      world_->AddRoot(*this);
    } else if (!oldParent) {
      world_->RemoveRoot(*this);
    }
  }
  // An explicit stack visits the whole subtree, each object before its descendants. Children are
  // read after the object's own callbacks, so changes those make to its child list are seen.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < g->components_.size(); ++i) g->components_[i]->OnTransformParentChanged();
    for (Transform* c : g->transform_.children()) stack.push_back(&c->gameObject());
  }
}

// Only the topmost ancestor's flag counts, so a child shares the fate of its root.
bool GameObject::persistent() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().persistent_;
}

// Gives -1 for an object that is not in the root list, such as one with a parent.
int GameObject::RootIndex() const {
  const auto& roots = world_->rootObjects();
  auto it = std::find(roots.begin(), roots.end(), this);
  return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

GameObject* GameObject::Find(std::string_view name) { return World::Current().Find(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return World::Current().FindGameObjectsWithTag(tag);
}

}  // namespace engine
