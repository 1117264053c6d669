// Multicast callback list: subscribers are appended and called in the order they were
// added; invoking an empty list does nothing. A subscriber added while the list is being
// invoked is called from the next invocation on. A subscriber may Clear the list while it
// runs: the invocation ends there (WARNING: the running callback is destroyed by it, so it
// must not touch its own captures after the Clear).
#pragma once

#include <functional>
#include <deque>

namespace engine {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  void AddListener(Callback callback) { listeners_.push_back(std::move(callback)); }
  Event& operator+=(Callback callback) {
    AddListener(std::move(callback));
    return *this;
  }

  void Invoke(Args... args) const {
    // By index and up to the count at entry: a listener may subscribe others meanwhile,
    // or empty the list.
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) listeners_[i](args...);
  }

  size_t listenerCount() const { return listeners_.size(); }
  void Clear() { listeners_.clear(); }

 private:
  std::deque<Callback> listeners_;  // deque: appending never moves a running callback
};

}  // namespace engine
