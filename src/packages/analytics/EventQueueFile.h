// The analytics queue on disk: a text file of one JSON event per line. Internal to the
// analytics package.
//
// Appends go to the end of the file and are synced (fsync) before Append returns; the
// whole file is only ever replaced atomically (temp file, fsync, rename, directory fsync),
// so after a crash the file holds every acknowledged event plus at most one torn last line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

class EventQueueFile {
 public:
  /// One queued event: its id and the exact line text (without the newline).
  struct Entry {
    std::string id;
    std::string line;
  };

  explicit EventQueueFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  /// Appends line (one JSON object, no newline in it) and syncs the file. When the file
  /// does not end in a newline (a torn line from a crash) one is written first, so the new
  /// event never merges with the broken one. False with the reason in error.
  bool Append(std::string_view line, std::string& error);
  /// The well-formed events in file order; malformed counts the lines skipped (not JSON,
  /// or missing the id, name, params or time). A missing file is an empty queue.
  bool Read(std::vector<Entry>& out, size_t& malformed, std::string& error) const;
  /// Replaces the file with exactly these entries, atomically.
  bool Rewrite(const std::vector<Entry>& entries, std::string& error);

  /// True when line is an event as this queue writes it (id, name, params, time); sets id.
  static bool ParseEvent(std::string_view line, std::string& id);

 private:
  bool SyncDirectory(std::string& error);

  std::string path_;
};

}  // namespace packages
