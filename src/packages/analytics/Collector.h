// The HTTP end of analytics: where the collector is and how a batch is posted to it.
// Internal to the analytics package; httplib stays in Collector.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace httplib {
class Client;
}

namespace packages {

struct CollectorUrl {
  bool https = false;
  std::string host;   // name or address; IPv6 without the brackets
  int port = 0;       // 80 / 443 when the URL names none
  std::string path;   // with the query, "/" when the URL names none
  /// "scheme://host:port", the only part of the URL that is ever logged (the path or query
  /// may carry a key).
  std::string origin;
};

/// Parses "http://host[:port][/path][?query]" (or https). False with the reason in error
/// for anything else, including user credentials in the URL; the reason never quotes the
/// URL itself.
bool ParseCollectorUrl(std::string_view url, CollectorUrl& out, std::string& error);

class Collector {
 public:
  /// Timeouts in milliseconds. Check usable() before posting.
  Collector(CollectorUrl url, int connectTimeoutMs, int readTimeoutMs);
  ~Collector();
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  /// False when this build cannot speak the URL's scheme (https without OpenSSL); reason
  /// says why.
  bool usable(std::string* reason = nullptr) const;
  const CollectorUrl& url() const { return url_; }

  /// POSTs a JSON body. True on a 2xx reply; otherwise error holds the status or the
  /// transport failure ("HTTP 500", "connection refused"...).
  bool Post(const std::string& jsonBody, std::string& error);
  /// Closes the connection kept open between the batches of one flush.
  void Close();

 private:
  CollectorUrl url_;
  std::unique_ptr<httplib::Client> client_;  // null when not usable
};

}  // namespace packages
