#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLayout.h"

namespace engine {

UISystem& UISystem::Of(World& world) {
  if (auto* existing = world.GetSystem<UISystem>()) return *existing;
  return world.AddSystem(std::make_unique<UISystem>(world));
}

UISystem* UISystem::Current() {
  World* world = World::CurrentOrNull();
  return world ? world->GetSystem<UISystem>() : nullptr;
}

UISystem::UISystem(World& world) : world_(world), input_(InputSystem::Of(world)) {
  // Canvases enabled before the system existed had no one to register with.
  std::vector<Canvas*> found;
  for (const GameObject* root : world_.rootObjects()) root->GetComponentsInChildren(found);
  for (Canvas* canvas : found)
    if (canvas->isActiveAndEnabled()) AddCanvas(*canvas);
}

void UISystem::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UISystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

namespace {

template <class Visit>
void WalkObject(const GameObject& object, const UiLayout& parent, Visit& visit) {
  if (!object.activeInHierarchy() || object.destroyRequested()) return;
  if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && !canvas->enabled()) return;
  // The same step as UiLayout::Of, carried down the walk so each rect costs O(1).
  const UiLayout layout = UiLayout::Step(object, parent);
  if (layout.inCanvas) {
    for (const auto& c : object.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) visit(*g, layout.rect);
  }
  for (const Transform* child : object.transform().children()) WalkObject(child->gameObject(), layout, visit);
}

/// Where object sits in a depth-first walk of the world: its root's index among the world's
/// roots, then each sibling index on the way down. Empty when its root is not a world root.
std::vector<int> HierarchyPath(const GameObject& object) {
  std::vector<int> path;
  const Transform* t = &object.transform();
  for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
  const int root = t->gameObject().RootIndex();
  if (root < 0) return {};
  path.push_back(root);
  std::reverse(path.begin(), path.end());
  return path;
}

bool HasCanvasOrDyingAncestor(const GameObject& object) {
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
    const GameObject& above = t->gameObject();
    if (above.destroyRequested() || above.GetComponent<Canvas>()) return true;
  }
  return false;
}

}  // namespace

std::vector<const Canvas*> UISystem::RootCanvasesInDrawOrder() const {
  struct Placed {
    std::vector<int> path;
    const Canvas* canvas;
  };
  std::vector<Placed> roots;
  for (const Canvas* canvas : canvases_) {
    const GameObject& object = canvas->gameObject();
    if (HasCanvasOrDyingAncestor(object)) continue;
    std::vector<int> path = HierarchyPath(object);
    if (!path.empty()) roots.push_back({std::move(path), canvas});
  }
  // Root canvases never contain one another, so the order of their paths is the walk's.
  std::sort(roots.begin(), roots.end(), [](const Placed& a, const Placed& b) { return a.path < b.path; });
  std::vector<const Canvas*> out;
  for (size_t i = 0; i < roots.size(); ++i)
    if (i == 0 || roots[i].path != roots[i - 1].path) out.push_back(roots[i].canvas);  // one walk per object
  return out;
}

template <class Visit>
void UISystem::Walk(Visit&& visit) const {
  const UiLayout screen = UiLayout::ScreenLayout();
  for (const Canvas* canvas : RootCanvasesInDrawOrder()) WalkObject(canvas->gameObject(), screen, visit);
}

Graphic* UISystem::Raycast(Vector2 p) const {
  Graphic* hit = nullptr;
  Walk([&](Graphic& g, const ScreenRect& rect) {
    if (g.raycastTarget && rect.Contains(p.x, p.y)) hit = &g;
  });
  return hit;
}

void UISystem::CollectDrawOrder(std::vector<Graphic*>& out) const {
  Walk([&](Graphic& g, const ScreenRect&) { out.push_back(&g); });
}

Button* UISystem::ButtonFor(const Graphic& graphic) {
  for (const Transform* t = &graphic.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components())
      if (auto* b = dynamic_cast<Button*>(c.get()); b && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

bool UISystem::IsPointerOverUI() const {
  if (!overUIKnown_) {
    overUI_ = Raycast(input_.pointerPosition()) != nullptr;
    overUIKnown_ = true;
  }
  return overUI_;
}

void UISystem::Input() {
  downOnUI_ = upOnUI_ = false;
  overUIKnown_ = false;
  if (input_.pointerEdges().empty()) return;
  IsPointerOverUI();
  // Each edge hit-tests afresh: a click handler of an earlier edge may have changed the UI.
  for (const PointerEdge& edge : input_.pointerEdges()) {
    const Graphic* hit = Raycast(edge.position);
    Button* under = hit ? ButtonFor(*hit) : nullptr;
    if (edge.kind == PointerEdge::Down) {
      downOnUI_ |= hit != nullptr;
      pressed_ = under && under->IsInteractable() ? under : nullptr;
      continue;
    }
    upOnUI_ |= hit != nullptr;
    Button* pressed = pressed_.get();
    pressed_ = nullptr;
    if (edge.kind == PointerEdge::Up && pressed && pressed == under) pressed->Press();
  }
}

}  // namespace engine
