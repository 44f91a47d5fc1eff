// What the program writes for one line, what a file holds, and which cases
// there are: shared by the tests and the fuzz targets, so that each says what
// it expects in one way.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// The two output lines of line: its echo, then its verdict.
inline std::string echoAndVerdict(std::string_view line, bool accepted) {
  std::string text = "String read from file: ";
  text.append(line).append("\nThe string \"").append(line);
  text += accepted ? "\" is in the language.\n" : "\" is not in the language.\n";
  return text;
}

// The bytes of the file at path; none when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a list joined by commas, as the build gives the names of the
// cases.
inline std::vector<std::string> splitNames(std::string_view joined) {
  std::vector<std::string> names;
  while (!joined.empty()) {
    const std::size_t comma = joined.find(',');
    names.emplace_back(joined.substr(0, comma));
    joined.remove_prefix(comma == std::string_view::npos ? joined.size() : comma + 1);
  }
  return names;
}

}  // namespace test_support
