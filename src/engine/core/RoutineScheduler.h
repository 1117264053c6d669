// Owns the running routines of a world and resumes them at their wait points.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

struct Clock;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();

  void Start(Component& owner, Routine routine);
  /// Ends every routine of owner. A routine that is running right now (it stopped itself)
  /// ends as soon as it next waits.
  void StopAll(Component& owner);
  /// After Update: frame waits and elapsed seconds waits.
  void RunFrame();
  /// After FixedUpdate.
  void RunFixedStep();
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    Routine top;
    std::unique_ptr<RoutineState> state;
    Component* owner;  // non-owning; StopAll runs before the owner goes away
    bool running = false;
    bool dead = false;
  };
  bool Due(const Entry& e, bool fixedStep) const;
  void Resume(Entry& e);
  void Finish(Entry& e);
  void Run(bool fixedStep);

  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  int depth_ = 0;  // > 0 while a pass runs: removals wait for its end
};

}  // namespace engine
