/*
 * Blends sampled animation curves and writes the result to game objects. Bind resolves a clip's
 * paths once into channels, each pairing a curve with a slot, and a slot stands for one property
 * of one object, shared by every clip that animates it. For each pose, BeginPose comes first, then
 * Accumulate for each contributing clip, then Apply, which writes the touched slots.
 * SendAnimationEvents is separate and passes event names to an object's components.
 */
#include "engine/anim/PoseBinding.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

Vector4 Lerp4(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }

}  // namespace

// Returns the index to pass to Accumulate, reusing the binding if the clip is already bound. The
// search compares the clip alone, so a different root needs Clear first. The clip must not be
// null. Curves whose object or Image is missing are skipped with a warning, and the rest still
// play.
int PoseBinding::Bind(GameObject& root, std::shared_ptr<const AnimationClip> clip) {
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].clip == clip) return static_cast<int>(i);
  Binding b;
  b.clip = std::move(clip);
  for (const AnimationCurve& curve : b.clip->curves) {
    Transform* t = curve.path.empty() ? &root.transform() : root.transform().Find(curve.path);
    if (!t) {
      Log::Warning(engine::LogCategory::Anim, "Animation \"", b.clip->name, "\" on \"", root.name, "\": no object at path \"", curve.path, "\"");
      continue;
    }
    Image* image = nullptr;
    if (curve.property == AnimatedProperty::ImageColor || curve.property == AnimatedProperty::ImageAlpha) {
      image = t->gameObject().GetComponent<Image>();
      if (!image) {
        Log::Warning(engine::LogCategory::Anim, "Animation \"", b.clip->name, "\" on \"", root.name, "\": no Image on \"", curve.path,
                     "\" for its colour curve");
        continue;
      }
    }
    // The pointer to the curve stays valid because the binding shares ownership of the clip.
    b.channels.push_back({&curve, SlotFor(t->gameObject(), curve.property, image)});
  }
  bindings_.push_back(std::move(b));
  return static_cast<int>(bindings_.size() - 1);
}

// Finds or adds the slot for this object and property. Sharing it is what lets two clips blend on
// the same property.
int PoseBinding::SlotFor(GameObject& target, AnimatedProperty property, Image* image) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].property == property && slots_[i].object.get() == &target) return static_cast<int>(i);
  Slot s;
  s.object = &target;
  s.image = image;
  s.property = property;
  slots_.push_back(s);
  return static_cast<int>(slots_.size() - 1);
}

// Invalidates every index Bind has returned.
void PoseBinding::Clear() {
  slots_.clear();
  bindings_.clear();
  touched_.clear();
}

// Only slots used by the last pose need resetting. Their old values can stay, as a weight of 0
// makes the next contribution replace them.
void PoseBinding::BeginPose() {
  for (int i : touched_) {
    slots_[i].weight = 0;
    slots_[i].heaviest = 0;
  }
  touched_.clear();
}

void PoseBinding::Accumulate(int binding, float localTime, float weight) {
  // Written as !(weight > 0) so that NaN is rejected along with zero and negative weights.
  if (binding < 0 || binding >= static_cast<int>(bindings_.size()) || !(weight > 0)) return;
  for (const Channel& ch : bindings_[binding].channels) {
    Slot& s = slots_[ch.slot];
    if (s.weight == 0) touched_.push_back(ch.slot);
    // Running weighted blend: folding each contribution in with w / (total so far) gives
    // the weighted average (and, for two rotations, exactly slerp(a, b, wb / (wa + wb))).
    float total = s.weight + weight;
    // For example, 10 at weight 0.25 and then 20 at 0.75 gives f = 0.75 and a value of 17.5.
    float f = weight / total;
    switch (s.property) {
      case AnimatedProperty::LocalRotation:
        s.rotation = s.weight == 0 ? ch.curve->SampleRotation(localTime)
                                   : Quaternion::Slerp(s.rotation, ch.curve->SampleRotation(localTime), f);
        break;
      case AnimatedProperty::Active:
        // On and off cannot be averaged, so the heaviest contribution wins, and the later one on a
        // tie.
        if (weight >= s.heaviest) {
          s.value = ch.curve->Sample(localTime);
          s.heaviest = weight;
        }
        break;
      default: {
        Vector4 v = ch.curve->Sample(localTime);
        s.value = s.weight == 0 ? v : Lerp4(s.value, v, f);
        break;
      }
    }
    s.weight = total;
  }
}

// A total weight below 1 blends from the object's current value: 10 at weight 0.25 over a current
// 0 gives 2.5. Totals above 1 count as 1.
void PoseBinding::Apply() {
  // Weights that should add up to 1 can fall just short through rounding; this margin still writes
  // the exact value.
  constexpr float kFull = 1.0f - 1e-6f;
  for (int i : touched_) {
    Slot& s = slots_[i];
    GameObject* o = s.object.get();
    if (!o) continue;  // destroyed since it was bound
    float w = std::min(s.weight, 1.0f);
    Transform& t = o->transform();
    switch (s.property) {
      case AnimatedProperty::LocalPosition: {
        Vector3 v{s.value.x, s.value.y, s.value.z};
        t.SetLocalPosition(w >= kFull ? v : Vector3::Lerp(t.localPosition(), v, w));
        break;
      }
      case AnimatedProperty::LocalScale: {
        Vector3 v{s.value.x, s.value.y, s.value.z};
        t.SetLocalScale(w >= kFull ? v : Vector3::Lerp(t.localScale(), v, w));
        break;
      }
      case AnimatedProperty::LocalRotation:
        t.SetLocalRotation(w >= kFull ? s.rotation : Quaternion::Slerp(t.localRotation(), s.rotation, w));
        break;
      case AnimatedProperty::ImageColor:
        if (Image* image = s.image.get()) {
          Color c{s.value.x, s.value.y, s.value.z, s.value.w};
          image->color = w >= kFull ? c : Color::Lerp(image->color, c, w);
        }
        break;
      case AnimatedProperty::ImageAlpha:
        if (Image* image = s.image.get()) image->color.a = w >= kFull ? s.value.x : Mathf::Lerp(image->color.a, s.value.x, w);
        break;
      case AnimatedProperty::Active:
        // Below half weight the object keeps its current state.
        if (w >= 0.5f) {
          bool active = s.value.x > 0.5f;
          if (o->activeSelf() != active) o->SetActive(active);
        }
        break;
    }
  }
}

// Components are copied into scratch first, so a handler may add or remove components without
// disturbing the loop. Each reference is checked again before its call, and every component
// receives one function before the next is sent.
void SendAnimationEvents(GameObject& target, const std::vector<std::string>& functions,
                         std::vector<Ref<Component>>& scratch) {
  if (functions.empty()) return;
  scratch.clear();
  for (const auto& c : target.components()) scratch.push_back(c.get());
  for (const std::string& function : functions)
    for (const Ref<Component>& r : scratch)
      if (Component* c = r.get()) c->OnAnimationEvent(function);
}

}  // namespace engine
