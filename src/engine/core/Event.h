// Multicast callback list: subscribers are appended and called in the order they were
// added; invoking an empty list does nothing. A subscriber added while the list is being
// invoked is called from the next invocation on. A subscriber may Clear the list while it
// runs: the invocation ends there, even if listeners are added after the Clear (WARNING:
// the running callback is destroyed by it, so it must not touch its own captures after
// the Clear).
//
// Listeners with an owner (an engine Object) are called only while the owner lives, so a
// component can subscribe to an event that outlives it:
//
//   level.OnWin.AddListener(this, &GameManager::OnWin);              // a method
//   world.sceneLoaded.AddListener(this, &GameManager::OnSceneLoaded);  // void(): the name is dropped
//   coin->OnPickUp.AddListener(this, [this] { OnCoinPickUp(true); });  // a lambda; `this` is safe
//
// "Lives" is what Ref<T> means: until the owner is deleted at the end of its Destroy frame.
// A listener whose owner is gone is skipped at once and erased from the list when the
// outermost Invoke returns. An Invoke raised from inside a listener of the same event
// (re-entered) skips such listeners too but erases nothing, so the invocations below it
// keep their callbacks in place and their positions; listenerCount() includes them until
// then. Invoke allocates nothing.
#pragma once

#include <cassert>
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  void AddListener(Callback callback) { listeners_.push_back({std::move(callback), ObjectId{}}); }
  Event& operator+=(Callback callback) {
    AddListener(std::move(callback));
    return *this;
  }

  /// callback runs only while owner lives (it may capture owner as a raw pointer). A null
  /// owner is a programmer error: asserted, and nothing is added.
  void AddListener(const Object* owner, Callback callback) {
    assert(owner && "an owned listener needs its owner");
    if (owner) listeners_.push_back({std::move(callback), owner->id()});
  }

  /// (owner->*method)(args...) while owner lives. method either takes the event's
  /// arguments or none at all: then the arguments are dropped (an Event<int> calling a
  /// void() handler). method may belong to a base class of T.
  template <class T, class C, class... Params>
    requires std::derived_from<T, C> && std::derived_from<T, Object>
  void AddListener(T* owner, void (C::*method)(Params...)) {
    if constexpr (sizeof...(Params) == 0) {
      AddListener(owner, [owner, method](Args...) { (owner->*method)(); });
    } else {
      static_assert(std::is_invocable_v<void (C::*)(Params...), T*, Args...>,
                    "the method must take the event's arguments, or none");
      AddListener(owner, [owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); });
    }
  }

  void Invoke(Args... args) const {
    // By index and up to the count at entry: a listener may subscribe others meanwhile
    // (appending to a deque never moves a running callback). Nothing is erased while any
    // invocation runs, so every index below the count stays valid unless a Clear ends it.
    const size_t count = listeners_.size();
    const uint32_t clears = clears_;
    ++depth_;
    for (size_t i = 0; i < count && clears == clears_; ++i) {
      const Listener& l = listeners_[i];
      if (l.owner && !ObjectTable::Lookup(l.owner)) {
        hasDead_ = true;
        continue;
      }
      l.callback(args...);
    }
    if (--depth_ == 0 && hasDead_) EraseDead();
  }

  /// Listeners added and not yet cleared, including those whose owner is gone until the
  /// next outermost Invoke erases them.
  size_t listenerCount() const { return listeners_.size(); }
  void Clear() {
    listeners_.clear();
    ++clears_;
    hasDead_ = false;
  }

 private:
  struct Listener {
    Callback callback;
    ObjectId owner;  // null: no owner, lives as long as the event
  };

  void EraseDead() const {
    std::erase_if(listeners_, [](const Listener& l) { return l.owner && !ObjectTable::Lookup(l.owner); });
    hasDead_ = false;
  }

  // Mutable because Invoke is const: erasing listeners that can no longer run changes
  // nothing a caller observes but listenerCount().
  mutable std::deque<Listener> listeners_;  // deque: appending never moves a running callback
  uint32_t clears_ = 0;                     // Clear calls: a running invocation ends on a change
  mutable int depth_ = 0;                   // invocations running (re-entered ones included)
  mutable bool hasDead_ = false;            // a skipped listener awaits erasing
};

}  // namespace engine
