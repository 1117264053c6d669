/*
 * Runs a job on one worker thread that sleeps until requested_ or stopping_ is set under the
 * mutex. The job itself runs with the mutex released, so Request and WaitIdle can take it
 * meanwhile. The worker reports back through running_ and ended_, which WaitIdle and Stop wait on.
 */
#include "packages/analytics/BackgroundSender.h"

namespace packages {

BackgroundSender::BackgroundSender(Job job) : job_(std::move(job)), thread_([this] { Run(); }) {}

BackgroundSender::~BackgroundSender() { Stop(nullptr); }

void BackgroundSender::Request() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    requested_ = true;
  }
  wake_.notify_one();
}

bool BackgroundSender::WaitIdle(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return idle_.wait_until(lock, deadline, [this] { return ended_ || (!requested_ && !running_); });
}

void BackgroundSender::Stop(const std::function<void()>& interrupt) {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  std::unique_lock lock(mutex_);
  while (!idle_.wait_for(lock, std::chrono::milliseconds(20), [this] { return ended_; })) {
    if (!interrupt) continue;
    // Outside the lock: the interrupt may block for a moment (a connection being opened).
    lock.unlock();
    interrupt();
    lock.lock();
  }
  lock.unlock();
  thread_.join();
}

void BackgroundSender::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    // A stop wins over a request that has not started yet: that run is dropped.
    if (stopping_) break;
    // Cleared before the job runs, so a Request arriving during the run sets it again and causes
    // one more pass.
    requested_ = false;
    running_ = true;
    lock.unlock();
    job_(stopping_);
    lock.lock();
    running_ = false;
    idle_.notify_all();
  }
  ended_ = true;
  idle_.notify_all();
}

}  // namespace packages
