/*
 * Keeps queued events as lines of a text file: Append adds one at the end, Read loads the lines
 * that ParseEvent accepts, and Rewrite swaps in a whole new file. Nothing here locks, so the
 * caller must serialize the calls. An Append that lands between a Read and the Rewrite based on it
 * would be missing from the new file.
 */
#include "packages/analytics/EventQueueFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace packages {
namespace {

// Reads errno, so it must run before any other call can change it; in Rewrite the message is built
// before the unlink for that reason.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// write(2) may write less than asked (signals, full pipes); loop until done.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Closes the descriptor on every path out of a function.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

}  // namespace

bool EventQueueFile::ParseEvent(std::string_view line, std::string& id) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return false;  // also the "discarded" value of a parse error
  auto idIt = j.find("id");
  auto nameIt = j.find("name");
  auto paramsIt = j.find("params");
  auto timeIt = j.find("time");
  if (idIt == j.end() || !idIt->is_string() || idIt->get_ref<const std::string&>().empty()) return false;
  if (nameIt == j.end() || !nameIt->is_string() || nameIt->get_ref<const std::string&>().empty()) return false;
  if (paramsIt == j.end() || !paramsIt->is_object()) return false;
  // Accepts whole numbers only: 1718000000000 passes, 1.5 does not.
  if (timeIt == j.end() || !timeIt->is_number_integer()) return false;
  id = idIt->get<std::string>();
  return true;
}

bool EventQueueFile::SyncDirectory(std::string& error) {
  std::string dir = std::filesystem::path(path_).parent_path().string();
  // A bare file name has no parent path; its folder is the current one.
  if (dir.empty()) dir = ".";
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.fd < 0) {
    error = ErrnoText("cannot open the queue folder");
    return false;
  }
  if (::fsync(d.fd) != 0) {
    error = ErrnoText("cannot sync the queue folder");
    return false;
  }
  return true;
}

bool EventQueueFile::Append(std::string_view line, std::string& error) {
  bool created = false;
  // Tried without O_CREAT first, so that created tells whether the folder gained a new entry that
  // needs its own sync. O_RDWR rather than write-only because the last byte is read back below.
  Fd f(::open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
  if (f.fd < 0 && errno == ENOENT) {
    f.fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    created = f.fd >= 0;
  }
  if (f.fd < 0) {
    error = ErrnoText("cannot open the queue file");
    return false;
  }
  struct stat st{};
  if (::fstat(f.fd, &st) != 0) {
    error = ErrnoText("cannot read the queue file size");
    return false;
  }
  std::string text;
  text.reserve(line.size() + 2);
  // An empty file has no last byte to check, and the offset st_size - 1 would be negative.
  if (st.st_size > 0) {
    char last = '\n';
    if (::pread(f.fd, &last, 1, st.st_size - 1) != 1) {
      error = ErrnoText("cannot read the queue file");
      return false;
    }
    if (last != '\n') text += '\n';  // close a torn line left by a crash
  }
  text.append(line);
  text += '\n';
  if (!WriteAll(f.fd, text.data(), text.size())) {
    error = ErrnoText("cannot write the queue file");
    return false;
  }
  if (::fsync(f.fd) != 0) {
    error = ErrnoText("cannot sync the queue file");
    return false;
  }
  // A newly created file is only durable once its directory entry is.
  if (created) return SyncDirectory(error);
  return true;
}

bool EventQueueFile::Read(std::vector<Entry>& out, size_t& malformed, std::string& error) const {
  out.clear();
  malformed = 0;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return true;  // nothing queued yet
    error = ErrnoText("cannot open the queue file");
    return false;
  }
  std::string line;
  // getline also returns a last line that lacks its newline, so a torn end reaches ParseEvent and
  // is counted as malformed, while a complete event missing only the newline is kept.
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    Entry e;
    if (!ParseEvent(line, e.id)) {
      ++malformed;
      continue;
    }
    e.line = std::move(line);
    out.push_back(std::move(e));
  }
  // Reaching the end of the file sets eofbit and failbit, so only badbit marks a real read error.
  // In that case out still holds the entries read so far.
  if (in.bad()) {
    error = "cannot read the queue file";
    return false;
  }
  return true;
}

bool EventQueueFile::Rewrite(const std::vector<Entry>& entries, std::string& error) {
  // Placed beside the queue file because rename cannot cross file systems. O_TRUNC below discards
  // the remains of an interrupted rewrite.
  const std::string temp = path_ + ".tmp";
  {
    Fd f(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (f.fd < 0) {
      error = ErrnoText("cannot create the temporary queue file");
      return false;
    }
    std::string text;
    for (const Entry& e : entries) {
      text += e.line;
      text += '\n';
    }
    // The data must be on disk before the rename; otherwise a crash could leave the queue's name
    // on a file with incomplete content.
    if (!WriteAll(f.fd, text.data(), text.size()) || ::fsync(f.fd) != 0) {
      error = ErrnoText("cannot write the temporary queue file");
      ::unlink(temp.c_str());
      return false;
    }
  }
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    error = ErrnoText("cannot replace the queue file");
    ::unlink(temp.c_str());
    return false;
  }
  // A failure here comes after the rename: the new content is already in place, and false means
  // only that its durability is not confirmed.
  return SyncDirectory(error);
}

}  // namespace packages
