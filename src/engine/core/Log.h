// The engine log: levelled lines to stderr and to a log file in the user data folder.
//
//   Log::Info("Level ", index, " loaded");
//   Log::Warning("Sound not found: ", name);
//
// A line is "[level] message"; the message itself is written exactly as given, so that
// quoted log texts of the game can be searched for verbatim.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  template <class... A>
  static void Debug(const A&... parts) { Write(LogLevel::Debug, Join(parts...)); }
  template <class... A>
  static void Info(const A&... parts) { Write(LogLevel::Info, Join(parts...)); }
  template <class... A>
  static void Warning(const A&... parts) { Write(LogLevel::Warning, Join(parts...)); }
  template <class... A>
  static void Error(const A&... parts) { Write(LogLevel::Error, Join(parts...)); }

  static void Write(LogLevel level, std::string_view message);

  /// Lines below this level are dropped (default Info).
  static void SetMinLevel(LogLevel level);
  /// Also append every line to this file (empty path: no file). Returns false when it cannot be opened.
  static bool SetFile(const std::string& path);
  /// Turns the stderr copy on or off (tests keep stderr quiet).
  static void SetStderr(bool enabled);
  /// Extra receivers (tests capture lines this way). Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  static const char* LevelName(LogLevel level);

 private:
  template <class... A>
  static std::string Join(const A&... parts) {
    if constexpr (sizeof...(parts) == 1 && (std::is_convertible_v<A, std::string_view> && ...)) {
      return std::string(std::string_view(parts...));
    } else {
      std::ostringstream s;
      (s << ... << parts);
      return s.str();
    }
  }
};

}  // namespace engine
