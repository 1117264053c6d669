/*
 * Formats each log line once and hands it to stderr, an optional file and the registered sinks.
 * All settings sit in one function-local static that every setter changes and Write reads. Nothing
 * here locks, so callers on several threads must serialise their calls.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

namespace engine {
namespace {

struct LogState {
  LogLevel minLevel = LogLevel::Info;
  bool toStderr = true;
  std::ofstream file;
  std::map<int, Log::CategorySink> sinks;
  int nextSink = 1;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "?";
}

const char* Log::CategoryName(LogCategory category) {
  switch (category) {
    case LogCategory::General: return "general";
    case LogCategory::Data: return "data";
    case LogCategory::Physics: return "physics";
    case LogCategory::Render: return "render";
    case LogCategory::Anim: return "anim";
    case LogCategory::Audio: return "audio";
    case LogCategory::Input: return "input";
    case LogCategory::Ui: return "ui";
    case LogCategory::Prefs: return "prefs";
    case LogCategory::Platform: return "platform";
    case LogCategory::Game: return "game";
    case LogCategory::App: return "app";
  }
  return "?";
}

void Log::Write(LogLevel level, LogCategory category, std::string_view message) {
  LogState& s = State();
  // Relies on LogLevel being declared from least to most severe. The filter also covers sinks, so
  // they never see dropped lines.
  if (level < s.minLevel) return;
  if (s.toStderr || s.file.is_open()) {
    std::string line = std::string("[") + LevelName(level) + "] ";
    if (category != LogCategory::General) line += std::string("[") + CategoryName(category) + "] ";
    line += message;
    line += '\n';
    if (s.toStderr) std::cerr << line;
    if (s.file.is_open()) {
      s.file << line;
      // Flushing each line keeps it out of the stream's buffer, where a crash would lose it.
      s.file.flush();
    }
  }
  for (auto& [id, sink] : s.sinks) sink(level, category, message);
}

void Log::SetMinLevel(LogLevel level) { State().minLevel = level; }

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  // An open ofstream refuses a second open, so the old file must be closed first, even if the new
  // one then fails.
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return true;
  s.file.open(path, std::ios::out | std::ios::app);
  return s.file.is_open();
}

void Log::SetStderr(bool enabled) { State().toStderr = enabled; }

int Log::AddSink(Sink sink) {
  // The three-parameter lambda fits only CategorySink, so this calls the other overload instead of
  // itself.
  return AddSink([sink = std::move(sink)](LogLevel level, LogCategory, std::string_view message) { sink(level, message); });
}

int Log::AddSink(CategorySink sink) {
  LogState& s = State();
  // Ids count up and are not reused after removal, so a stale id cannot remove a later sink.
  int id = s.nextSink++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

}  // namespace engine
