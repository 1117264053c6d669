// Analytics: events reach a real HTTP collector on loopback exactly once, survive failures,
// restarts and torn queue files, and bad input is refused with a clear log line.
#include <gtest/gtest.h>

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "packages/analytics/Analytics.h"
#include "packages/analytics/Collector.h"

namespace {

using namespace packages;
using engine::Log;
using engine::LogLevel;
namespace fs = std::filesystem;
using Json = nlohmann::json;

/// An HTTP collector on 127.0.0.1 (ephemeral port) in a thread of its own. Answers 200 to
/// the first acceptCount POSTs, then failStatus; a slow one takes delayMs before each answer.
class TestCollector {
 public:
  explicit TestCollector(int acceptCount = 1 << 30, int failStatus = 500, int delayMs = 0)
      : acceptCount_(acceptCount), failStatus_(failStatus) {
    server_.Post("/collect", [this, delayMs](const httplib::Request& req, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      std::lock_guard lock(mutex_);
      if (requests_++ >= acceptCount_) {
        res.status = failStatus_;
        return;
      }
      bodies_.push_back(req.body);
      contentTypes_.push_back(req.get_header_value("Content-Type"));
      res.status = 200;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestCollector() { Stop(); }
  void Stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string url(const std::string& extra = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/collect" + extra;
  }
  /// Every event accepted so far, in arrival order.
  std::vector<Json> events() {
    std::lock_guard lock(mutex_);
    std::vector<Json> out;
    for (const std::string& b : bodies_) {
      Json batch = Json::parse(b, nullptr, false);
      EXPECT_TRUE(batch.is_array()) << b;
      if (batch.is_array())
        for (auto& e : batch) out.push_back(e);
    }
    return out;
  }
  std::vector<size_t> batchSizes() {
    std::lock_guard lock(mutex_);
    std::vector<size_t> out;
    for (const std::string& b : bodies_) out.push_back(Json::parse(b, nullptr, false).size());
    return out;
  }
  std::vector<std::string> contentTypes() {
    std::lock_guard lock(mutex_);
    return contentTypes_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  int requests_ = 0;
  int acceptCount_;
  int failStatus_;
  std::vector<std::string> bodies_;
  std::vector<std::string> contentTypes_;
};

AnalyticsOptions FastOptions() {
  AnalyticsOptions o;
  o.connectTimeoutMs = 300;
  o.readTimeoutMs = 500;
  return o;
}

std::vector<std::string> Names(const std::vector<Json>& events) {
  std::vector<std::string> out;
  for (const Json& e : events) out.push_back(e.value("name", ""));
  return out;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "splashrush-analytics-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    Log::SetStderr(false);
    sink_ = Log::AddSink([this](LogLevel level, std::string_view line) {
      if (level >= LogLevel::Warning) warnings_.emplace_back(line);
    });
  }
  void TearDown() override {
    Analytics::Shutdown();
    Log::RemoveSink(sink_);
    Log::SetStderr(true);
    fs::remove_all(dir_);
  }

  std::string queuePath() const { return (dir_ / "analytics-queue.jsonl").string(); }
  std::vector<std::string> queueLines() const {
    std::ifstream in(queuePath());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  bool Logged(std::string_view text) const {
    for (const auto& w : warnings_)
      if (w.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path dir_;
  int sink_ = 0;
  std::vector<std::string> warnings_;
};

TEST_F(AnalyticsTest, DeliversEventsWithNamesParamsAndDistinctIds) {
  TestCollector collector;
  AnalyticsClient client(dir_.string(), collector.url(), FastOptions());
  const int64_t before =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();

  ASSERT_TRUE(client.ReportEvent("level_start", {{"level", 3}, {"mode", "hard"}}));
  ASSERT_TRUE(client.ReportEvent("level_win", {{"level", 3}, {"coins", int64_t{1} << 40}, {"time", 41.5}, {"first", true}}));
  ASSERT_TRUE(client.ReportEvent("odd_values", {{"nan", std::nan("")}, {"bytes", std::string("a\xff" "b")}}));
  ASSERT_TRUE(client.ReportEvent("no_params"));
  // Durable before delivery: one line per event already on disk.
  EXPECT_EQ(queueLines().size(), 4u);
  EXPECT_EQ(client.pendingCount(), 4u);

  EXPECT_TRUE(client.Flush());
  EXPECT_EQ(client.pendingCount(), 0u);
  EXPECT_TRUE(queueLines().empty());

  std::vector<Json> got = collector.events();
  ASSERT_EQ(Names(got), (std::vector<std::string>{"level_start", "level_win", "odd_values", "no_params"}));
  EXPECT_EQ(got[0]["params"], Json::parse(R"({"level": 3, "mode": "hard"})"));
  EXPECT_EQ(got[1]["params"], Json::parse(R"({"coins": 1099511627776, "first": true, "level": 3, "time": 41.5})"));
  EXPECT_TRUE(got[2]["params"]["nan"].is_null());
  EXPECT_EQ(got[2]["params"]["bytes"], "a\xEF\xBF\xBD" "b");  // invalid byte replaced, event kept
  EXPECT_EQ(got[3]["params"], Json::object());
  std::set<std::string> ids;
  for (const Json& e : got) {
    const std::string id = e.value("id", "");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    ids.insert(id);
    ASSERT_TRUE(e["time"].is_number_integer());
    EXPECT_GE(e["time"].get<int64_t>(), before);
  }
  EXPECT_EQ(ids.size(), got.size());
  for (const std::string& type : collector.contentTypes()) EXPECT_EQ(type, "application/json");

  // Nothing left to send: a second flush delivers no duplicates.
  EXPECT_TRUE(client.Flush());
  EXPECT_EQ(collector.events().size(), 4u);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(AnalyticsTest, SendsInBatchesOfTheConfiguredSize) {
  TestCollector collector;
  AnalyticsOptions options = FastOptions();
  options.batchSize = 2;
  AnalyticsClient client(dir_.string(), collector.url(), options);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(client.ReportEvent("tick", {{"i", i}}));
  EXPECT_TRUE(client.Flush());
  EXPECT_EQ(collector.batchSizes(), (std::vector<size_t>{2, 2, 1}));
  std::vector<Json> got = collector.events();
  ASSERT_EQ(got.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i]["params"]["i"], i);
}

// A failed delivery keeps every unsent event; a later flush to a working collector
// delivers each exactly once.
TEST_F(AnalyticsTest, FailedDeliveryKeepsEventsForALaterFlush) {
  struct Case {
    const char* what;
    int accepted;  // batches the failing collector accepts before failing (-1: nothing listening)
    int status;
    size_t keptAfterFailure;
  };
  const Case cases[] = {
      {"collector answers 500", 0, 500, 5},
      {"collector answers 404", 0, 404, 5},
      {"nothing listening", -1, 0, 5},
      {"first batch accepted, then 503", 1, 503, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(queuePath());
    warnings_.clear();
    AnalyticsOptions options = FastOptions();
    options.batchSize = 2;

    std::vector<Json> deliveredFirst;
    {
      std::unique_ptr<TestCollector> failing;
      std::string url;
      if (c.accepted < 0) {
        TestCollector gone;
        url = gone.url("?key=s3cret");
        gone.Stop();  // the port is free again: connection refused
      } else {
        failing = std::make_unique<TestCollector>(c.accepted, c.status);
        url = failing->url("?key=s3cret");
      }
      AnalyticsClient client(dir_.string(), url, options);
      for (int i = 0; i < 5; ++i) ASSERT_TRUE(client.ReportEvent("shot", {{"i", i}}));
      EXPECT_FALSE(client.Flush());
      EXPECT_EQ(client.pendingCount(), c.keptAfterFailure);
      EXPECT_EQ(queueLines().size(), c.keptAfterFailure);
      EXPECT_EQ(warnings_.size(), 1u);
      EXPECT_TRUE(Logged("could not deliver"));
      EXPECT_FALSE(Logged("s3cret"));  // the query may carry a key: never logged
      if (failing) deliveredFirst = failing->events();
    }

    TestCollector working;
    AnalyticsClient client(dir_.string(), working.url(), options);
    EXPECT_EQ(client.pendingCount(), c.keptAfterFailure);
    EXPECT_TRUE(client.Flush());
    EXPECT_EQ(client.pendingCount(), 0u);

    std::vector<Json> all = deliveredFirst;
    for (Json& e : working.events()) all.push_back(e);
    ASSERT_EQ(all.size(), 5u);
    std::set<std::string> ids;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(all[i]["params"]["i"], i);
      ids.insert(all[i]["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 5u);
  }
}

TEST_F(AnalyticsTest, QueueSurvivesRestart) {
  // First run: no collector configured; Flush keeps everything.
  Analytics::Configure(dir_.string(), "");
  ASSERT_TRUE(Analytics::ReportEvent("session_start", {{"run", 1}}));
  ASSERT_TRUE(Analytics::ReportEvent("level_loose", {{"level", 2}}));
  const std::vector<std::string> before = queueLines();
  EXPECT_FALSE(Analytics::Flush());
  EXPECT_EQ(queueLines(), before);
  Analytics::Shutdown();

  // Next run over the same folder, now with a collector.
  TestCollector collector;
  Analytics::Configure(dir_.string(), collector.url(), FastOptions());
  EXPECT_EQ(Analytics::pendingCount(), 2u);
  ASSERT_TRUE(Analytics::ReportEvent("session_start", {{"run", 2}}));
  EXPECT_TRUE(Analytics::Flush());
  EXPECT_EQ(Analytics::pendingCount(), 0u);
  std::vector<Json> got = collector.events();
  EXPECT_EQ(Names(got), (std::vector<std::string>{"session_start", "level_loose", "session_start"}));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]["id"], Json::parse(before[0])["id"]);
  EXPECT_EQ(got[2]["params"]["run"], 2);
}

TEST_F(AnalyticsTest, TornLastLineIsSkippedAndNeverSwallowsTheNextEvent) {
  {
    AnalyticsClient client(dir_.string(), "");
    ASSERT_TRUE(client.ReportEvent("a"));
    ASSERT_TRUE(client.ReportEvent("b"));
  }
  {
    std::ofstream out(queuePath(), std::ios::app);
    out << R"({"id":"0123456789abcdef0123456789abcdef","name":"c","par)";  // crash mid-write
  }
  TestCollector collector;
  AnalyticsClient client(dir_.string(), collector.url(), FastOptions());
  EXPECT_EQ(client.pendingCount(), 2u);
  EXPECT_TRUE(Logged("skipped 1 malformed line"));
  ASSERT_TRUE(client.ReportEvent("d"));
  EXPECT_EQ(client.pendingCount(), 3u);

  EXPECT_TRUE(client.Flush());
  EXPECT_EQ(Names(collector.events()), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_TRUE(queueLines().empty());  // the torn line went with the rewrite
  EXPECT_EQ(warnings_.size(), 1u);    // logged once, not again by the flush
}

TEST_F(AnalyticsTest, OtherMalformedLinesAreSkipped) {
  {
    AnalyticsClient client(dir_.string(), "");
    ASSERT_TRUE(client.ReportEvent("kept"));
  }
  {
    std::ofstream out(queuePath(), std::ios::app);
    out << "not json\n"
        << "[1, 2]\n"
        << R"({"id":"","name":"x","params":{},"time":1})" << "\n"
        << R"({"id":"ab","name":"x","params":[],"time":1})" << "\n"
        << R"({"id":"ab","name":"x","params":{},"time":"late"})" << "\n"
        << R"({"id":"ab","params":{},"time":1})" << "\n"
        << "\n";
  }
  TestCollector collector;
  AnalyticsClient client(dir_.string(), collector.url(), FastOptions());
  EXPECT_EQ(client.pendingCount(), 1u);
  EXPECT_TRUE(Logged("skipped 6 malformed line"));
  EXPECT_TRUE(client.Flush());
  EXPECT_EQ(Names(collector.events()), (std::vector<std::string>{"kept"}));
}

TEST_F(AnalyticsTest, BadInputIsRefusedWithAClearLine) {
  AnalyticsClient client(dir_.string(), "");
  EXPECT_FALSE(client.ReportEvent(""));
  EXPECT_TRUE(Logged("without a name"));
  EXPECT_EQ(client.pendingCount(), 0u);

  warnings_.clear();
  EXPECT_FALSE(Analytics::ReportEvent("early"));  // before Configure
  EXPECT_TRUE(Logged("Configure was not called"));

  warnings_.clear();
  fs::path blocker = dir_ / "file";
  std::ofstream(blocker) << "x";
  AnalyticsClient broken((blocker / "sub").string(), "");
  EXPECT_TRUE(Logged("cannot create the data folder"));
  EXPECT_FALSE(broken.ReportEvent("lost"));
}

TEST_F(AnalyticsTest, BadCollectorUrlKeepsEventsQueued) {
  const char* urls[] = {"ftp://127.0.0.1/x", "http://", "http://user:pa55@127.0.0.1/x", "http://127.0.0.1:99999/",
                        "http://127.0.0.1:abc/", "http://[::1/x", "collector.local"};
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    warnings_.clear();
    fs::remove(queuePath());
    AnalyticsClient client(dir_.string(), url, FastOptions());
    EXPECT_FALSE(client.hasCollector());
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_FALSE(Logged("pa55"));
    ASSERT_TRUE(client.ReportEvent("kept"));
    EXPECT_FALSE(client.Flush());
    EXPECT_EQ(client.pendingCount(), 1u);
  }
}

TEST(CollectorUrlTest, ParsesHostPortAndPath) {
  struct Case {
    const char* url;
    bool https;
    const char* host;
    int port;
    const char* path;
    const char* origin;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/collect?key=1", false, "127.0.0.1", 8080, "/collect?key=1", "http://127.0.0.1:8080"},
      {"http://stats.example.com", false, "stats.example.com", 80, "/", "http://stats.example.com:80"},
      {"https://stats.example.com/v1/events#frag", true, "stats.example.com", 443, "/v1/events",
       "https://stats.example.com:443"},
      {"http://[::1]:9000/e", false, "::1", 9000, "/e", "http://[::1]:9000"},
      {"http://h?x=1", false, "h", 80, "/?x=1", "http://h:80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    CollectorUrl url;
    std::string error;
    ASSERT_TRUE(ParseCollectorUrl(c.url, url, error)) << error;
    EXPECT_EQ(url.https, c.https);
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.path, c.path);
    EXPECT_EQ(url.origin, c.origin);
  }
}

TEST_F(AnalyticsTest, FullQueueDropsNewEventsUntilAFlushSucceeds) {
  TestCollector collector;
  AnalyticsOptions options = FastOptions();
  options.maxPendingEvents = 2;
  {
    AnalyticsClient offline(dir_.string(), "", options);
    EXPECT_TRUE(offline.ReportEvent("a"));
    EXPECT_TRUE(offline.ReportEvent("b"));
    EXPECT_FALSE(offline.ReportEvent("c"));
    EXPECT_FALSE(offline.ReportEvent("d"));
    EXPECT_EQ(warnings_.size(), 1u);
  }
  AnalyticsClient client(dir_.string(), collector.url(), options);
  EXPECT_FALSE(client.ReportEvent("e"));  // the cap counts what a previous run left
  EXPECT_TRUE(client.Flush());
  EXPECT_TRUE(client.ReportEvent("f"));
  EXPECT_TRUE(client.Flush());
  EXPECT_EQ(Names(collector.events()), (std::vector<std::string>{"a", "b", "f"}));
}

// Quitting waits for the collector only so long: a slow one keeps the rest queued, and the
// next run delivers it. Every event arrives at least once; a copy the collector already had
// when the quit cut its reply short carries the same id.
TEST_F(AnalyticsTest, QuitIsBoundedAndTheNextRunSendsWhatIsLeft) {
  AnalyticsOptions options = FastOptions();
  options.batchSize = 1;
  options.readTimeoutMs = 5000;
  options.quitBudgetMs = 1000;
  constexpr int kEvents = 30;  // 30 batches of 300 ms: nine seconds if quitting waited for all
  std::set<std::string> reported;
  std::vector<Json> first;
  {
    TestCollector slow(1 << 30, 500, 300);
    AnalyticsClient client(dir_.string(), slow.url(), options);
    for (int i = 0; i < kEvents; ++i) ASSERT_TRUE(client.ReportEvent("shot", {{"i", i}}));
    for (const std::string& line : queueLines()) reported.insert(Json::parse(line)["id"].get<std::string>());
    const auto start = std::chrono::steady_clock::now();
    client.SendInBackground();
    EXPECT_FALSE(client.FinishSending());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_GT(client.pendingCount(), 0u);
    EXPECT_EQ(queueLines().size(), client.pendingCount());
    EXPECT_TRUE(Logged("stay queued for the next run"));
    first = slow.events();
  }
  EXPECT_LT(first.size(), size_t{kEvents});

  TestCollector working;
  AnalyticsClient next(dir_.string(), working.url(), FastOptions());
  next.SendInBackground();
  EXPECT_TRUE(next.FinishSending());
  EXPECT_TRUE(queueLines().empty());
  std::set<std::string> delivered;
  for (const Json& e : first) delivered.insert(e["id"].get<std::string>());
  for (const Json& e : working.events()) delivered.insert(e["id"].get<std::string>());
  EXPECT_EQ(delivered, reported);
}

// Events reported while a background delivery is on its way are neither lost nor sent twice.
TEST_F(AnalyticsTest, ReportsDuringABackgroundDeliveryStayQueued) {
  TestCollector slow(1 << 30, 500, 100);
  AnalyticsOptions options = FastOptions();
  options.batchSize = 1;
  options.readTimeoutMs = 5000;
  options.quitBudgetMs = 8000;
  AnalyticsClient client(dir_.string(), slow.url(), options);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.ReportEvent("early", {{"i", i}}));
  client.SendInBackground();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.ReportEvent("late", {{"i", i}}));
  client.SendInBackground();
  EXPECT_TRUE(client.FinishSending());
  EXPECT_EQ(client.pendingCount(), 0u);
  std::vector<Json> got = slow.events();
  ASSERT_EQ(got.size(), 6u);
  std::set<std::string> ids;
  for (const Json& e : got) ids.insert(e["id"].get<std::string>());
  EXPECT_EQ(ids.size(), 6u);
  EXPECT_EQ(Names(got), (std::vector<std::string>{"early", "early", "early", "late", "late", "late"}));
}

// Without a collector the background calls do nothing and the events stay on disk.
TEST_F(AnalyticsTest, BackgroundSendingWithoutACollectorKeepsTheQueue) {
  Analytics::SendInBackground();  // before Configure: nothing
  Analytics::Configure(dir_.string(), "");
  ASSERT_TRUE(Analytics::ReportEvent("a"));
  Analytics::SendInBackground();
  EXPECT_FALSE(Analytics::FinishSending());
  EXPECT_EQ(Analytics::pendingCount(), 1u);
  EXPECT_EQ(queueLines().size(), 1u);
}

}  // namespace
