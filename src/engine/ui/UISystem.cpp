#include "engine/ui/UISystem.h"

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

UISystem::UISystem(World& world) : world_(world), input_(InputSystem::Of(world)) {}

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

}  // namespace

template <class Visit>
void UISystem::Walk(Visit&& visit) const {
  const UiLayout screen = UiLayout::ScreenLayout();
  for (const GameObject* root : world_.rootObjects()) WalkObject(*root, screen, visit);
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

void UISystem::Input() {
  overUI_ = Raycast(input_.pointerPosition()) != nullptr;
  downOnUI_ = upOnUI_ = false;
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
