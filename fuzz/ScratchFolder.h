// A folder of its own under the temporary folder, for a fuzz target's files; removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <unistd.h>

namespace fuzz {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "splashrush-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      std::cerr << "fuzz: cannot make a scratch folder in " << std::filesystem::temp_directory_path() << '\n';
      std::exit(2);
    }
    path_ = tmpl;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace fuzz
