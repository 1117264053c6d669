// The engine log: levelled, categorised lines to stderr and to a log file in the user data folder.
//
//   Log::Info(LogCategory::Game, "Level ", index, " loaded");   // "[info] [game] Level 3 loaded"
//   Log::Warning("Sound not found: ", name);                    // "[warning] Sound not found: x"
//
// A line is "[level] [category] message", or "[level] message" for the General category
// (calls that name none). The message itself is written exactly as given, and sinks receive
// it without the prefixes, so that quoted log texts of the game can be searched for verbatim.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// Which part of the program a line comes from: shown in the line, passed to sinks.
enum class LogCategory { General, Data, Physics, Render, Anim, Audio, Input, Ui, Prefs, Platform, Game, App };

class Log {
 public:
  /// Receives the level and the message as given.
  using Sink = std::function<void(LogLevel, std::string_view)>;
  /// Same, with the line's category.
  using CategorySink = std::function<void(LogLevel, LogCategory, std::string_view)>;

  template <class... A>
  static void Debug(LogCategory category, const A&... parts) {
    Write(LogLevel::Debug, category, Join(parts...));
  }
  template <class... A>
  static void Info(LogCategory category, const A&... parts) {
    Write(LogLevel::Info, category, Join(parts...));
  }
  template <class... A>
  static void Warning(LogCategory category, const A&... parts) {
    Write(LogLevel::Warning, category, Join(parts...));
  }
  template <class... A>
  static void Error(LogCategory category, const A&... parts) {
    Write(LogLevel::Error, category, Join(parts...));
  }
  // The same in the General category.
  template <class... A>
  static void Debug(const A&... parts) {
    Write(LogLevel::Debug, LogCategory::General, Join(parts...));
  }
  template <class... A>
  static void Info(const A&... parts) {
    Write(LogLevel::Info, LogCategory::General, Join(parts...));
  }
  template <class... A>
  static void Warning(const A&... parts) {
    Write(LogLevel::Warning, LogCategory::General, Join(parts...));
  }
  template <class... A>
  static void Error(const A&... parts) {
    Write(LogLevel::Error, LogCategory::General, Join(parts...));
  }

  static void Write(LogLevel level, LogCategory category, std::string_view message);
  static void Write(LogLevel level, std::string_view message) { Write(level, LogCategory::General, message); }

  /// Lines below this level are dropped (default Info).
  static void SetMinLevel(LogLevel level);
  /// Also append every line to this file (empty path: no file). Returns false when it cannot be opened.
  static bool SetFile(const std::string& path);
  /// Turns the stderr copy on or off (tests keep stderr quiet).
  static void SetStderr(bool enabled);
  /// Extra receivers (tests capture lines this way). Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static int AddSink(CategorySink sink);
  static void RemoveSink(int id);

  static const char* LevelName(LogLevel level);
  /// "data", "physics"...; "general" for General.
  static const char* CategoryName(LogCategory category);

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
