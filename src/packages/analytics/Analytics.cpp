/*
 * Appends events to a queue file, one JSON object per line, and posts them to a collector in
 * batches; an event leaves the file only after its batch was accepted. Delivery can run on the
 * caller's thread or on a background one. sendMutex_ is held for a whole delivery and mutex_ only
 * around the queue and the counters, taken in that order, so reporting goes on during network
 * calls. Log lines from the background thread are parked and written by later calls on the game's
 * thread. The static functions at the end forward to a single session object.
 */
#include "packages/analytics/Analytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "packages/analytics/BackgroundSender.h"
#include "packages/analytics/Collector.h"
#include "packages/analytics/EventQueueFile.h"

namespace packages {

using engine::Log;

namespace {

constexpr const char* kQueueFileName = "analytics-queue.jsonl";

/// A log line's text, for lines written later on the game's thread (the log is not thread-safe).
template <class... A>
std::string LineText(const A&... parts) {
  std::ostringstream s;
  (s << ... << parts);
  return s.str();
}

// The wall clock rather than a steady one, because a queued line may be sent in a later run and
// its time must still mean the same.
int64_t UnixMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

nlohmann::ordered_json ToJson(const AnalyticsValue& v) {
  return std::visit(
      [](const auto& x) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(x)>;
        // JSON has no NaN or infinity, so such a number is sent as null and its key is kept. The
        // compile-time test keeps isfinite away from the types that are not double.
        if constexpr (std::is_same_v<T, double>) {
          if (!std::isfinite(x)) return nullptr;
        }
        return x;
      },
      v);
}

}  // namespace

// Ids come from the operating system's entropy (std::random_device), never from the game's
// seeded Random: drawing from that would shift the game's own random sequence, and two runs
// with the same seed would produce the same ids.
struct AnalyticsClient::IdSource {
  std::random_device device;
  std::string Next() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id(32, '0');
    // Four 32-bit draws fill the 32 digits, highest four bits first: the shift runs from 28 down
    // to 0, so a second draw of 0x1A2B3C4D writes "1a2b3c4d" at positions 8 to 15.
    for (int word = 0; word < 4; ++word) {
      uint32_t bits = device();
      for (int i = 0; i < 8; ++i) id[word * 8 + i] = kHex[(bits >> (28 - 4 * i)) & 0xF];
    }
    return id;
  }
};

AnalyticsClient::AnalyticsClient(std::string dataDir, std::string collectorUrl, AnalyticsOptions options)
    : options_(options), ids_(std::make_unique<IdSource>()) {
  // At least 1, because with a batch size of 0 the loop in Deliver would never advance.
  options_.batchSize = std::clamp<size_t>(options_.batchSize, 1, 1000);
  options_.connectTimeoutMs = std::max(1, options_.connectTimeoutMs);
  options_.readTimeoutMs = std::max(1, options_.readTimeoutMs);
  options_.quitBudgetMs = std::max(0, options_.quitBudgetMs);

  if (dataDir.empty()) {
    Log::Error(engine::LogCategory::App, "Analytics: no data folder given; events cannot be queued");
    usable_ = false;
  } else {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
      Log::Error(engine::LogCategory::App, "Analytics: cannot create the data folder ", dataDir, ": ", ec.message(),
                 "; events cannot be queued");
      usable_ = false;
    }
  }
  // Built even when the folder failed, because queuePath() reads the path from it; the usable_
  // tests keep the other calls away from the file.
  queue_ = std::make_unique<EventQueueFile>((std::filesystem::path(dataDir) / kQueueFileName).string());

  if (!collectorUrl.empty()) {
    CollectorUrl url;
    std::string error;
    // A bad address leaves collector_ empty, which stops delivery but not queueing.
    if (!ParseCollectorUrl(collectorUrl, url, error)) {
      Log::Error(engine::LogCategory::App, "Analytics: ", error, "; events stay queued");
    } else {
      auto collector = std::make_unique<Collector>(std::move(url), options_.connectTimeoutMs, options_.readTimeoutMs);
      std::string reason;
      if (collector->usable(&reason)) {
        collector_ = std::move(collector);
      } else {
        // The address is read from the collector, since url was moved into it above.
        Log::Error(engine::LogCategory::App, "Analytics: collector ", collector->url().origin, " not used: ", reason, "; events stay queued");
      }
    }
  }

  if (usable_) {
    std::vector<EventQueueFile::Entry> entries;
    size_t malformed = 0;
    std::string error;
    if (queue_->Read(entries, malformed, error)) {
      // Events left by an earlier run count at once towards maxPendingEvents and pendingCount().
      pending_ = entries.size();
      LogLines lines;
      NoteMalformed(malformed, lines);
      for (const auto& [level, text] : lines) Log::Write(level, engine::LogCategory::App, text);
    } else {
      Log::Error(engine::LogCategory::App, "Analytics: ", error, " (", queue_->path(), ")");
    }
  }
}

AnalyticsClient::~AnalyticsClient() {
  // The background thread uses the queue, the collector and the mutexes, so it has to end before
  // the members are destroyed. Only then is the list of parked lines complete.
  StopSender();
  WriteDeferredLines();
}

const std::string& AnalyticsClient::queuePath() const { return queue_->path(); }

size_t AnalyticsClient::pendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

// count is the total in the file at this read, and only the increase is reported: totals of 2 and
// then 3 log 2 and then 1. The text goes to lines and not to the log, because Deliver may call
// this from the background thread.
void AnalyticsClient::NoteMalformed(size_t count, LogLines& lines) {
  if (count > malformedLogged_)
    lines.emplace_back(engine::LogLevel::Warning, LineText("Analytics: skipped ", count - malformedLogged_, " malformed line(s) in ",
                                                            queue_->path(), " (an interrupted write)"));
  malformedLogged_ = count;
}

bool AnalyticsClient::ReportEvent(std::string_view name, const AnalyticsParams& params) {
  // Comes before the lock, because WriteDeferredLines takes mutex_ itself.
  WriteDeferredLines();
  std::lock_guard lock(mutex_);
  if (name.empty()) {
    Log::Error(engine::LogCategory::App, "Analytics: event without a name dropped");
    return false;
  }
  if (!usable_) return false;  // logged once when the folder failed
  if (pending_ >= options_.maxPendingEvents) {
    // One warning per full spell: the flag is cleared when a delivery brings the count below the
    // limit again.
    if (!fullWarned_) {
      Log::Warning(engine::LogCategory::App, "Analytics: ", pending_, " events are waiting for delivery; new events are dropped until a flush succeeds");
      fullWarned_ = true;
    }
    return false;
  }
  nlohmann::ordered_json event;
  event["id"] = ids_->Next();
  event["name"] = name;
  // The reference points into event, and ordered_json may move its members when another is added,
  // so the parameters are filled in before "time".
  nlohmann::ordered_json& p = event["params"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : params) p[key] = ToJson(value);
  event["time"] = UnixMillis();
  // Replace, not throw, on invalid UTF-8: a bad string from game code must not cost the event.
  const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

  std::string error;
  if (!queue_->Append(line, error)) {
    Log::Error(engine::LogCategory::App, "Analytics: event \"", name, "\" not queued: ", error);
    return false;
  }
  // Raised only after the append succeeded, so the count follows what is in the file.
  ++pending_;
  return true;
}

bool AnalyticsClient::Flush() {
  LogLines lines;
  // Runs on the calling thread and returns when the batches are sent or one fails. A background
  // delivery already under way is waited for first, through sendMutex_.
  bool empty = Deliver(nullptr, lines);
  for (const auto& [level, text] : lines) Log::Write(level, engine::LogCategory::App, text);
  WriteDeferredLines();
  return empty;
}

void AnalyticsClient::SendInBackground() {
  WriteDeferredLines();
  if (!collector_ || !usable_) return;
  // The sender is made at the first request and reused until StopSender removes it.
  if (!sender_) {
    sender_ = std::make_unique<BackgroundSender>([this](const std::atomic<bool>& stopping) {
      LogLines lines;
      Deliver(&stopping, lines);
      // Deliver has released mutex_ by now, so taking it here cannot block on itself.
      std::lock_guard lock(mutex_);
      for (auto& line : lines) deferredLines_.push_back(std::move(line));
    });
  }
  sender_->Request();
}

bool AnalyticsClient::FinishSending() {
  if (collector_ && usable_) {
    using namespace std::chrono;
    const auto start = BackgroundSender::Clock::now();
    const milliseconds budget(options_.quitBudgetMs);
    // Opening a connection cannot be cut short, so that much of the budget is kept for
    // interrupting the delivery once the wait is over.
    const milliseconds reserve = std::min(milliseconds(options_.connectTimeoutMs), budget / 2);
    SendInBackground();
    // With a budget of 3000 ms and a connect timeout of 1000 ms the wait ends at 2000 ms at the
    // latest. With a timeout of 5000 ms the reserve is held to half the budget, so it ends at 1500
    // ms.
    sender_->WaitIdle(start + budget - reserve);
  }
  // After this no background delivery can change the queue, so the parked lines and the count read
  // next are final.
  StopSender();
  WriteDeferredLines();
  const size_t left = pendingCount();
  if (left > 0 && collector_ && usable_)
    Log::Warning(engine::LogCategory::App, "Analytics: ", left, " event(s) not delivered at quit; they stay queued for the next run");
  return left == 0;
}

void AnalyticsClient::StopSender() {
  if (!sender_) return;
  // Closing the connection is handed over as the way to interrupt a post in progress. collector_
  // is set here, because a sender is only made when there is one.
  sender_->Stop([this] { collector_->Close(); });
  sender_.reset();
}

void AnalyticsClient::WriteDeferredLines() {
  LogLines lines;
  {
    std::lock_guard lock(mutex_);
    // Swapped out under the lock and written after it, so slow log output does not hold up the
    // background thread.
    lines.swap(deferredLines_);
  }
  for (const auto& [level, text] : lines) Log::Write(level, engine::LogCategory::App, text);
}

bool AnalyticsClient::Deliver(const std::atomic<bool>* stopping, LogLines& lines) {
  // Two deliveries at once would read the same entries and post them twice.
  std::lock_guard sending(sendMutex_);
  std::vector<EventQueueFile::Entry> entries;
  std::string error;
  {
    std::lock_guard lock(mutex_);
    if (!collector_ || !usable_) return pending_ == 0;
    size_t malformed = 0;
    if (!queue_->Read(entries, malformed, error)) {
      lines.emplace_back(engine::LogLevel::Error, "Analytics: flush skipped: " + error);
      return false;
    }
    NoteMalformed(malformed, lines);
    pending_ = entries.size();
    // With malformed lines alone the work goes on: the loop below sends nothing, and the rewrite
    // then drops those lines from the file.
    if (entries.empty() && malformed == 0) return true;
  }

  // The batches go out without the lock: the game keeps reporting meanwhile.
  size_t sent = 0;
  std::string body;
  // The stop flag is looked at between batches; Flush passes null and so goes on until all are
  // sent or one fails.
  while (sent < entries.size() && !(stopping && *stopping)) {
    // The last batch takes what is left: 25 events with a batch size of 10 go out as 10, 10 and 5.
    const size_t count = std::min(options_.batchSize, entries.size() - sent);
    body.assign("[");
    for (size_t i = sent; i < sent + count; ++i) {
      if (i > sent) body += ',';
      // A queued line is already a JSON object, so joining lines with commas inside brackets gives
      // a valid array without parsing them again.
      body += entries[i].line;
    }
    body += ']';
    if (!collector_->Post(body, error)) {
      lines.emplace_back(engine::LogLevel::Warning,
                         LineText("Analytics: could not deliver ", entries.size() - sent, " event(s) to ",
                                  collector_->url().origin, " (", error, "); they stay queued"));
      break;
    }
    // Moves on only after an accepted post, so when the third batch of 10 fails, sent is 20 and
    // those 20 are still removed below.
    sent += count;
  }
  collector_->Close();

  std::set<std::string, std::less<>> delivered;
  for (size_t i = 0; i < sent; ++i) delivered.insert(entries[i].id);
  std::lock_guard lock(mutex_);
  // Read again: events reported while the batches were on their way stay queued.
  std::vector<EventQueueFile::Entry> now;
  size_t malformed = 0;
  if (!queue_->Read(now, malformed, error)) {
    lines.emplace_back(engine::LogLevel::Error, "Analytics: queue not updated after delivery: " + error);
    return false;
  }
  // Nothing to remove and no torn lines: the file is right as it stands, with the undelivered
  // events in it.
  if (delivered.empty() && malformed == 0) return false;
  // Rewritten even when nothing was sent if torn lines are to be dropped.
  std::erase_if(now, [&](const EventQueueFile::Entry& e) { return delivered.count(e.id) > 0; });
  if (!queue_->Rewrite(now, error)) {
    // The delivered events stay in the file and go again next time; their ids let the
    // collector drop the copies.
    lines.emplace_back(engine::LogLevel::Error, "Analytics: queue not updated after delivery: " + error);
    return false;
  }
  // Set only after the rewrite succeeded, so the count describes the new file, including events
  // reported during the delivery.
  pending_ = now.size();
  // The rewritten file holds no malformed lines. Keeping an old mark of 2 would hide a new torn
  // line, because 1 is not above 2.
  malformedLogged_ = 0;
  if (pending_ < options_.maxPendingEvents) fullWarned_ = false;
  return pending_ == 0;
}

// --- the game's session -------------------------------------------------------------------

namespace {
// Created at first use, so a call made while other globals are still being set up finds a valid,
// empty pointer.
std::unique_ptr<AnalyticsClient>& Session() {
  static std::unique_ptr<AnalyticsClient> session;
  return session;
}
bool g_warnedUnconfigured = false;
}  // namespace

void Analytics::Configure(std::string dataDir, std::string collectorUrl, AnalyticsOptions options) {
  Session().reset();  // the old session goes first: its log lines precede the new one's
  Session() = std::make_unique<AnalyticsClient>(std::move(dataDir), std::move(collectorUrl), options);
  g_warnedUnconfigured = false;
}

bool Analytics::ReportEvent(std::string name, Params params) {
  if (!Session()) {
    if (!g_warnedUnconfigured) {
      Log::Warning(engine::LogCategory::App, "Analytics: event \"", name, "\" dropped: Analytics::Configure was not called");
      g_warnedUnconfigured = true;
    }
    return false;
  }
  return Session()->ReportEvent(name, params);
}

// Without a session the answer is false, the same as for a queue that was not emptied.
bool Analytics::Flush() { return Session() ? Session()->Flush() : false; }

void Analytics::SendInBackground() {
  if (Session()) Session()->SendInBackground();
}

bool Analytics::FinishSending() { return Session() ? Session()->FinishSending() : false; }

size_t Analytics::pendingCount() { return Session() ? Session()->pendingCount() : 0; }

void Analytics::Shutdown() {
  // Destroying the client stops the sender without the wait that the quit budget allows;
  // FinishSending does that waiting and has to be called before this.
  Session().reset();
  g_warnedUnconfigured = false;  // a report after the session closed is worth a line again
}

}  // namespace packages
