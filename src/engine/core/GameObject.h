// A named object in a scene: a Transform, a tag, a layer, an active flag and components.
//
// Objects are owned by their World. Create them with GameObject::Create or Instantiate,
// remove them with Destroy (effective at the end of the frame). Hold Ref<GameObject>
// across frames; a raw GameObject* is valid only until the end of the current frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Tags.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
 public:
  std::string name;

  GameObject(World* world, std::string name);
  ~GameObject() override;

  /// A new empty object in the current world, active, at the root (or under parent).
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  // --- tag and layer ---
  const std::string& tag() const { return Tags::Name(tag_); }
  TagId tagId() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = Tags::Intern(tag); }
  bool CompareTag(std::string_view tag) const { return Tags::Find(tag) == tag_; }
  bool CompareTag(TagId tag) const { return tag == tag_; }
  bool CompareTag(const TagName& tag) const { return tag.id() == tag_; }
  int layer() const { return layer_; }
  /// 0..31; takes effect at once (physics filtering included).
  void SetLayer(int layer);

  // --- activation ---
  bool activeSelf() const { return activeSelf_; }
  /// Active itself, all its ancestors active, and in a running scene (not a template).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- components ---
  template <class T>
  T* AddComponent();
  Component* AddComponent(const ComponentType& type);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  /// Searches self then descendants depth-first; inactive ones only when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Sends a contact to every component (engine internal, used by physics).
  void SendTriggerEnter(Collider& other);
  void SendTriggerExit(Collider& other);
  void SendCollisionEnter(const Collision& collision);

  // --- lookup in the current world ---
  /// First active object with this name; a name with '/' is a path from a root object.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  bool isLive() const { return live_; }
  bool destroyRequested() const { return destroyRequested_; }
  bool persistent() const;

  // Internal (engine): hierarchy bookkeeping.
  void OnParentChanged(GameObject* oldParent);
  /// Recomputes activeInHierarchy for this subtree and runs the enable/disable steps of
  /// what changed.
  void RefreshActiveInHierarchy();
  /// Updates the flags of this subtree and appends the objects whose flag changed (pre-order).
  void CollectActivityChanges(std::vector<GameObject*>& changed);
  static void RunActivityChanges(const std::vector<GameObject*>& changed);
  int RootIndex() const;

 private:
  friend class World;
  friend class Component;

  Component* Attach(std::unique_ptr<Component> c, const ComponentType& type);
  void Activate();
  void Deactivate();

  World* world_;  // non-owning: the world owns this object
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  TagId tag_ = Tags::Untagged;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool live_ = false;        // part of a running scene (false for templates and while loading)
  bool persistent_ = false;  // survives scene loads (set on roots)
  bool destroyRequested_ = false;
  size_t worldIndex_ = 0;    // position in the world's object list
};

// ---------------------------------------------------------------------------------------

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(Attach(ComponentType::Of<T>().create(), ComponentType::Of<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && live_) return;
  GetComponents<T>(out);
  for (Transform* child : transform_.children())
    child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

inline Transform& Component::transform() const { return gameObject_->transform(); }
inline bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
inline bool Component::CompareTag(const TagName& tag) const { return gameObject_->CompareTag(tag); }

}  // namespace engine
