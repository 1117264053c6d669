// The analytics client's worker thread: runs one job (a delivery of the queue) whenever it
// is asked, off the game's thread. Internal to the analytics package.
//
// Requests made while the job runs fold into one more run after it. The thread starts on
// construction and ends in Stop (or the destructor); nothing else about it is shared.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace packages {

class BackgroundSender {
 public:
  /// job runs on the worker thread; it should return soon once stopping reads true.
  using Job = std::function<void(const std::atomic<bool>& stopping)>;
  using Clock = std::chrono::steady_clock;

  explicit BackgroundSender(Job job);
  /// Stop(nullptr).
  ~BackgroundSender();
  BackgroundSender(const BackgroundSender&) = delete;
  BackgroundSender& operator=(const BackgroundSender&) = delete;

  /// Asks for one more run of the job; returns at once. Ignored after Stop.
  void Request();
  /// Waits until no run is asked for or under way, or until deadline; true when idle.
  bool WaitIdle(Clock::time_point deadline);
  /// Tells the job to stop and waits for the thread to end. While it has not, interrupt
  /// (may be empty) is called every 20 ms to cut a blocking call of the job short.
  /// Idempotent; call from the thread that made this object.
  void Stop(const std::function<void()>& interrupt);

 private:
  void Run();

  Job job_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a request or the stop, for the worker
  std::condition_variable idle_;  // a run finished or the worker ended, for the waiters
  bool requested_ = false;
  bool running_ = false;
  bool ended_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // last: starts after the members it uses are built
};

}  // namespace packages
