// Standard output, written through the host's own calls: no stream buffers
// it, so each output line is one system call and nothing waits in between.
#pragma once

#include "driver/output.hpp"

namespace driver {

class OutputFile : public Output {
 public:
  // Writes the parts to standard output: writev(2) on POSIX hosts; on
  // Windows the first part alone, on the text-mode descriptor, where every
  // line feed becomes a carriage return and a line feed.
  WriteResult write(const std::string_view* parts, std::size_t count) override;

  // Closes standard output's descriptor; a second close does nothing.
  int close() override;

 private:
  bool closed_ = false;
};

}  // namespace driver
