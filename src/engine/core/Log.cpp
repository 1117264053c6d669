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
  std::map<int, Log::Sink> sinks;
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
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (level < s.minLevel) return;
  if (s.toStderr) {
    std::cerr << '[' << LevelName(level) << "] " << message << '\n';
  }
  if (s.file.is_open()) {
    s.file << '[' << LevelName(level) << "] " << message << '\n';
    s.file.flush();
  }
  for (auto& [id, sink] : s.sinks) sink(level, message);
}

void Log::SetMinLevel(LogLevel level) { State().minLevel = level; }

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return true;
  s.file.open(path, std::ios::out | std::ios::app);
  return s.file.is_open();
}

void Log::SetStderr(bool enabled) { State().toStderr = enabled; }

int Log::AddSink(Sink sink) {
  LogState& s = State();
  int id = s.nextSink++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

}  // namespace engine
