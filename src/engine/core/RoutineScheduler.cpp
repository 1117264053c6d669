/*
 * Runs coroutines from wait to wait. Start wraps a routine in an Entry and runs it at once up to
 * its first suspension; BeginWait records what a routine waits for, and Run later resumes the
 * entries that Due accepts. A resumed routine may start or stop others and so re-enter the
 * scheduler, which is why dead entries are erased only when depth_ is back at 0.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
void BeginWait(RoutineState& state, RoutineWait kind, double seconds) {
  const Clock& clock = World::Current().clock();
  state.wait = kind;
  state.waitedFrame = clock.frameCount;
  if (kind == RoutineWait::ScaledSeconds) state.resumeAt = clock.time + seconds;
  if (kind == RoutineWait::RealSeconds) state.resumeAt = clock.unscaledTime + seconds;
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() = default;

void RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.valid() || routine.done()) return;
  auto e = std::make_unique<Entry>();
  e->state = std::make_unique<RoutineState>();
  e->top = std::move(routine);
  e->top.handle().promise().state = e->state.get();
  e->state->current = e->top.handle();
  e->owner = &owner;
  ++owner.routineCount_;
  // Each Entry has its own heap block, so this reference survives entries_ growing while the
  // routine runs and starts others.
  Entry& ref = *e;
  entries_.push_back(std::move(e));
  Resume(ref);
}

void RoutineScheduler::Resume(Entry& e) {
  e.running = true;
  // Cleared before resuming: doing it afterwards would wipe the wait that the routine has just
  // begun.
  e.state->wait = RoutineWait::None;
  ++depth_;
  e.state->current.resume();
  --depth_;
  e.running = false;
  if (e.state->finished || e.dead) Finish(e);
  if (depth_ == 0) {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& x) { return x->dead; });
  }
}

void RoutineScheduler::Finish(Entry& e) {
  if (e.owner) --e.owner->routineCount_;
  e.owner = nullptr;
  e.dead = true;
  e.top = Routine();  // frees the coroutine frames now, while nothing runs in them
}

void RoutineScheduler::StopAll(Component& owner) {
  if (owner.routineCount_ == 0) return;
  for (auto& e : entries_) {
    if (e->owner != &owner || e->dead) continue;
    // A coroutine must not be destroyed while it executes, so a running one is only marked here.
    if (e->running) {
      e->dead = true;  // Resume finishes it once it suspends
    } else {
      Finish(*e);
    }
  }
  if (depth_ == 0) std::erase_if(entries_, [](const std::unique_ptr<Entry>& x) { return x->dead; });
}

bool RoutineScheduler::Due(const Entry& e, bool fixedStep) const {
  const RoutineState& s = *e.state;
  // Fixed-step waits skip the frame check below, so one routine can resume in several fixed steps
  // of the same frame.
  if (fixedStep) return s.wait == RoutineWait::FixedStep;
  // A wait begun in frame 7 is first due in frame 8, even one of 0 seconds.
  if (s.waitedFrame >= clock_.frameCount) return false;
  switch (s.wait) {
    case RoutineWait::Frame: return true;
    case RoutineWait::ScaledSeconds: return clock_.time + Clock::kDueSlack >= s.resumeAt;
    case RoutineWait::RealSeconds: return clock_.unscaledTime + Clock::kDueSlack >= s.resumeAt;
    default: return false;
  }
}

void RoutineScheduler::Run(bool fixedStep) {
  ++depth_;
  // By index up to the count at entry: routines started meanwhile wait for the next pass.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (!e.dead && !e.running && Due(e, fixedStep)) Resume(e);
  }
  --depth_;
  if (depth_ == 0) std::erase_if(entries_, [](const std::unique_ptr<Entry>& x) { return x->dead; });
}

void RoutineScheduler::RunFrame() { Run(false); }
void RoutineScheduler::RunFixedStep() { Run(true); }

}  // namespace engine
