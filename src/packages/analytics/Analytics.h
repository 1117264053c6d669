// Analytics: report named events with a few parameters; they are written to a queue file
// on disk before ReportEvent returns (a crash loses nothing) and delivered in batches to an
// HTTP collector, in the background or by a blocking Flush.
//
//   Analytics::Configure(dataDir, "http://collector.example:8080/events");
//   Analytics::SendInBackground();   // at start-up: what earlier runs left queued
//   Analytics::ReportEvent("level_win", {{"level", 3}, {"coins", 120}, {"time", 41.5}});
//   Analytics::SendInBackground();   // after a level: returns at once
//   ...
//   Analytics::FinishSending();      // at quit: at most quitBudgetMs, the rest stays queued
//
// Queue file: <dataDir>/analytics-queue.jsonl, one event per line, each a JSON object
//   {"id":"<32 hex digits>","name":"level_win","params":{"coins":120,"level":3},"time":1718000000000}
// id: 128 random bits, unique per event, so a collector can drop a batch it receives twice
// (sent again because the reply was lost, or because a quit cut the delivery short after
// the collector had it); time: unix time in milliseconds. A line that does not parse (the
// torn end of a write cut by a crash) is skipped with a log line.
//
// Delivery: each batch is one POST of a JSON array of those objects (Content-Type
// application/json). A 2xx reply removes the batch from the queue; anything else (an error
// status, no answer, nothing listening) keeps every unsent event for the next delivery.
// With no collector configured, events stay queued.
//
// Threads: the game calls everything here from its main thread. The client owns one worker
// thread (started by the first SendInBackground, ended by FinishSending or the destructor)
// that only posts batches; the queue file and the counters are shared with it under a
// mutex held for file work only, so ReportEvent never waits for the network. The log is
// not thread-safe: lines of a background delivery are written by the next call made on the
// game's thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"

namespace packages {

/// A parameter value. Integers are stored as 64-bit; strings are UTF-8 (invalid bytes are
/// written as U+FFFD). A NaN or infinite double is written as null.
using AnalyticsValue = std::variant<bool, int64_t, double, std::string>;
/// Parameters by name, written in key order.
using AnalyticsParams = std::map<std::string, AnalyticsValue, std::less<>>;

struct AnalyticsOptions {
  /// Time allowed to open the connection to the collector, in milliseconds (usually 1000).
  int connectTimeoutMs = 1000;
  /// Time allowed for each read and write on that connection, in milliseconds (usually 2000).
  int readTimeoutMs = 2000;
  /// Events per POST (1..1000, usually 100).
  size_t batchSize = 100;
  /// Events kept on disk at most; further reports are dropped with a warning, so that a
  /// game that never reaches its collector cannot fill the phone's storage.
  size_t maxPendingEvents = 10000;
  /// Time FinishSending may take in all, in milliseconds (usually 2000; 0: stop at once).
  int quitBudgetMs = 2000;
};

class BackgroundSender;
class Collector;
class EventQueueFile;

/// One queue file and (optionally) one collector. Creating a client over a data folder
/// picks up the events a previous run left there.
class AnalyticsClient {
 public:
  /// dataDir is created when missing. collectorUrl: "http://host[:port][/path]" (https too,
  /// when this build's httplib has OpenSSL), or empty for none. A bad folder or URL is
  /// logged once; reports then fail (folder) or stay queued (URL).
  AnalyticsClient(std::string dataDir, std::string collectorUrl, AnalyticsOptions options = {});
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  /// Appends the event to the queue file and syncs it to disk. False (with a log line) when
  /// the name is empty, the queue is full or the file cannot be written.
  bool ReportEvent(std::string_view name, const AnalyticsParams& params = {});
  /// Sends every queued event to the collector, batch by batch, and removes what the
  /// collector accepted. Stops at the first failed batch (one log line). Blocks for at most
  /// about connectTimeoutMs + readTimeoutMs per batch sent. True when the queue is now empty.
  /// No collector: does nothing and returns pendingCount() == 0. Waits for a background
  /// delivery under way to end first.
  bool Flush();
  /// Asks the worker thread to deliver the queue (started on the first call) and returns
  /// at once. No collector: does nothing.
  void SendInBackground();
  /// At quit: one last background delivery, waited for at most quitBudgetMs in all (a post
  /// still under way then is cut short), then the worker thread ends. What was not delivered
  /// stays in the queue file for the next run (one log line). True when the queue is empty.
  /// A later SendInBackground starts a new worker.
  bool FinishSending();
  /// Events in the queue file that are waiting for delivery.
  size_t pendingCount() const;
  /// Full path of the queue file.
  const std::string& queuePath() const;
  bool hasCollector() const { return collector_ != nullptr; }

 private:
  using LogLines = std::vector<std::pair<engine::LogLevel, std::string>>;

  std::string NewEventId();
  void NoteMalformed(size_t count, LogLines& lines);
  /// Posts the queue batch by batch (until a failure, or until *stopping when given) and
  /// removes what was delivered; the log lines go to lines. True when the queue is empty.
  bool Deliver(const std::atomic<bool>* stopping, LogLines& lines);
  void StopSender();
  void WriteDeferredLines();

  std::mutex sendMutex_;       // one delivery at a time (Flush and the worker)
  mutable std::mutex mutex_;   // the queue file, the counters below and deferredLines_
  AnalyticsOptions options_;
  std::unique_ptr<EventQueueFile> queue_;
  std::unique_ptr<Collector> collector_;  // null: no (usable) collector
  size_t pending_ = 0;
  size_t malformedLogged_ = 0;  // malformed lines already reported, to log each torn line once
  bool usable_ = true;          // the data folder could be created
  bool fullWarned_ = false;
  struct IdSource;
  std::unique_ptr<IdSource> ids_;
  LogLines deferredLines_;                   // from the worker, for the game's thread
  std::unique_ptr<BackgroundSender> sender_;  // last: its thread uses the members above
};

/// The game's analytics session: static access to one process-wide AnalyticsClient.
class Analytics {
 public:
  using Params = AnalyticsParams;

  /// Opens the session over dataDir (replacing any earlier one; its queue stays on disk).
  static void Configure(std::string dataDir, std::string collectorUrl, AnalyticsOptions options = {});
  /// Queues one event (see AnalyticsClient::ReportEvent). With no session open: dropped, the
  /// first such report logged.
  static bool ReportEvent(std::string name, Params params = {});
  /// Delivers the queued events (see AnalyticsClient::Flush). Before Configure: false.
  static bool Flush();
  /// See AnalyticsClient::SendInBackground. Before Configure: nothing.
  static void SendInBackground();
  /// See AnalyticsClient::FinishSending. Before Configure: false.
  static bool FinishSending();
  /// Queued events of the session; 0 before Configure.
  static size_t pendingCount();
  /// Closes the session (the queue stays on disk for the next run).
  static void Shutdown();
};

}  // namespace packages
