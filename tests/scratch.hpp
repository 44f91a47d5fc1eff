// Scratch files and folders for the tests, named at random in the temp
// folder, since test programs run side by side.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

// A path in the temp folder that nothing holds yet, beginning with prefix.
// Windows' tmpfile makes its file in the root of the drive, which a user may
// not write to, so the tests name their own.
inline std::filesystem::path unusedTemporaryPath(const std::string& prefix) {
  static std::mt19937_64 names{std::random_device{}()};
  for (;;) {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(names()));
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) {
      return path;
    }
    if (error) {
      throw std::filesystem::filesystem_error("cannot look into the temp folder", path, error);
    }
  }
}

// A new, empty folder in the temp folder, removed with all it holds at the
// end.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& prefix) {
    // create_directory is false for a folder made meanwhile by another test
    // program: then another name is tried.
    do {
      path_ = unusedTemporaryPath(prefix);
    } while (!std::filesystem::create_directory(path_));
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ScratchDirectory(ScratchDirectory&&) = delete;
  ScratchDirectory& operator=(ScratchDirectory&&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
