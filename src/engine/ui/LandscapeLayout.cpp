/*
 * Swaps a RectTransform between its own portrait placement and this component's landscape one.
 * Apply runs on enable and each update, but writes only when the orientation has changed.
 */
#include "engine/ui/LandscapeLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LandscapeLayout::Apply() {
  RectTransform* rect = gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  // Kept once, before the first Write, so it can't pick up landscape values.
  if (!portraitKept_) {
    portrait_ = Read(*rect);
    portraitKept_ = true;
  }
  // A square screen counts as portrait.
  const bool landscape = Screen::width() > Screen::height();
  if (landscape == landscape_) return;
  landscape_ = landscape;
  Write(landscape ? Placement{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta} : portrait_, *rect);
}

LandscapeLayout::Placement LandscapeLayout::Read(const RectTransform& rect) {
  return {rect.anchorMin, rect.anchorMax, rect.pivot, rect.anchoredPosition, rect.sizeDelta};
}

void LandscapeLayout::Write(const Placement& p, RectTransform& rect) {
  rect.anchorMin = p.anchorMin;
  rect.anchorMax = p.anchorMax;
  rect.pivot = p.pivot;
  rect.anchoredPosition = p.anchoredPosition;
  rect.sizeDelta = p.sizeDelta;
}

}  // namespace engine
