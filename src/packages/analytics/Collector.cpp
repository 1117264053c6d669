/*
 * Splits a collector URL into host, port, path and origin, and posts JSON bodies to it through one
 * httplib client. The constructor creates that client only when the build supports the URL's
 * scheme, and Post and Close both check for it. The connection is kept between posts until Close
 * or a transport failure stops it.
 */
#include "packages/analytics/Collector.h"

#include <chrono>
#include <charconv>

#include <httplib.h>  // HTTP(S) client; built with the defines of Debian's libcpp-httplib

namespace packages {

bool ParseCollectorUrl(std::string_view url, CollectorUrl& out, std::string& error) {
  out = {};
  std::string_view rest;
  if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else if (url.starts_with("https://")) {
    out.https = true;
    rest = url.substr(8);
  } else {
    error = "the collector URL must start with http:// or https://";
    return false;
  }
  // The first of these characters ends the host and port: "h:8080/events?k=1" gives the authority
  // "h:8080" and the tail "/events?k=1". With none of them, end is npos and the authority is all
  // of rest.
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  if (authority.find('@') != std::string_view::npos) {
    error = "credentials in the collector URL are not supported";
    return false;
  }
  std::string_view portText;
  // Brackets are handled first because an IPv6 address has colons of its own: "[::1]:8080" gives
  // the host "::1" and the port text "8080".
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      error = "the collector URL has an unclosed [ in its host";
      return false;
    }
    out.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') {
        error = "the collector URL has text after its [host]";
        return false;
      }
      portText = after.substr(1);
      if (portText.empty()) {
        error = "the collector URL has an empty port";
        return false;
      }
    }
  } else {
    size_t colon = authority.find(':');
    out.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) {
        error = "the collector URL has an empty port";
        return false;
      }
    }
  }
  if (out.host.empty()) {
    error = "the collector URL has no host";
    return false;
  }
  out.port = out.https ? 443 : 80;
  if (!portText.empty()) {
    int port = 0;
    auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first character that is not part of a number, so "80x" is caught by
    // the ptr check. A number too big for int sets ec, and "-5" parses but fails the range check.
    if (ec != std::errc() || ptr != portText.data() + portText.size() || port < 1 || port > 65535) {
      error = "the collector URL's port is not a number in 1..65535";
      return false;
    }
    out.port = port;
  }
  // A fragment never goes to the server.
  size_t hash = tail.find('#');
  if (hash != std::string_view::npos) tail = tail.substr(0, hash);
  out.path = tail.empty() ? std::string("/") : std::string(tail);
  // A request path must begin with a slash, so "?k=1" becomes "/?k=1".
  if (out.path.front() == '?') out.path.insert(out.path.begin(), '/');
  // An unbracketed host was cut at its first colon, so a colon here means the bracketed form. The
  // brackets go back on to keep the port separable, as in "[::1]:8080".
  const bool ipv6 = out.host.find(':') != std::string::npos;
  out.origin = std::string(out.https ? "https://" : "http://") + (ipv6 ? "[" + out.host + "]" : out.host) + ":" +
               std::to_string(out.port);
  return true;
}

Collector::Collector(CollectorUrl url, int connectTimeoutMs, int readTimeoutMs) : url_(std::move(url)) {
  if (!usable()) return;
  client_ = std::make_unique<httplib::Client>(url_.origin);
  client_->set_connection_timeout(std::chrono::milliseconds(connectTimeoutMs));
  client_->set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
  client_->set_write_timeout(std::chrono::milliseconds(readTimeoutMs));
  // One connection for all the batches of a flush (closed by Close at its end); without
  // TCP_NODELAY each small POST waits on a delayed ACK.
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);
  // A redirect could lead anywhere (and to endless waits); a collector answers directly.
  client_->set_follow_location(false);
}

Collector::~Collector() = default;

void Collector::Close() {
  if (client_) client_->stop();
}

bool Collector::usable(std::string* reason) const {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  (void)reason;
  return true;
#else
  if (!url_.https) return true;
  if (reason) *reason = "https needs httplib with OpenSSL support, which this build lacks";
  return false;
#endif
}

bool Collector::Post(const std::string& jsonBody, std::string& error) {
  if (!client_) {
    // Called only to fill error with the reason there is no client.
    usable(&error);
    return false;
  }
  httplib::Result result = client_->Post(url_.path, jsonBody, "application/json");
  // An empty result means no reply was obtained. An error status such as 500 is still a result: it
  // is handled below and does not stop the client.
  if (!result) {
    error = httplib::to_string(result.error());
    // The next flush starts from a fresh connection rather than a half-dead one.
    client_->stop();
    return false;
  }
  if (result->status < 200 || result->status > 299) {
    error = "HTTP " + std::to_string(result->status);
    return false;
  }
  return true;
}

}  // namespace packages
