// What the program writes for one line, and what a file holds: shared by the
// tests and the fuzz targets, so that each says what it expects in one way.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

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

}  // namespace test_support
