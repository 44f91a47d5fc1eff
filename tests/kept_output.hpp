// A test double for the line loop's output, shared by the driver tests and
// the driver fuzzer: it keeps what is written to it, and fails, writes short
// or is interrupted on cue.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "driver/output.hpp"

namespace test_support {

// An output in memory. Every write takes the parts it is given, up to most
// bytes, as one gathering system call would; until failAt bytes are kept,
// where it stops short, and the writes from then on fail with error (which,
// when 0, makes them take nothing and say nothing). Every interruptEvery-th
// call, when that is not 0, is interrupted before it takes a byte.
class KeptOutput : public driver::Output {
 public:
  std::size_t most = std::string::npos;
  std::size_t failAt = std::string::npos;
  int error = 0;
  std::size_t interruptEvery = 0;
  int closeError = 0;  // what the close says

  driver::WriteResult write(const std::string_view* parts, std::size_t count) override {
    ++calls_;
    if (interruptEvery != 0 && calls_ % interruptEvery == 0) {
      ++interrupted_;
      return {0, EINTR};
    }
    if (kept_.size() >= failAt) {
      ++failed_;
      return {0, error};
    }
    std::size_t room = std::min(most, failAt - kept_.size());
    std::size_t taken = 0;
    for (std::size_t i = 0; i < count && room > 0; ++i) {
      const std::size_t size = std::min(parts[i].size(), room);
      kept_.append(parts[i].data(), size);
      room -= size;
      taken += size;
    }
    if (taken == 0) {
      ++failed_;  // only a write of nothing gets here
    }
    return {taken, 0};
  }

  int close() override {
    ++closes_;
    return closeError;
  }

  // Every byte written so far.
  [[nodiscard]] const std::string& kept() const { return kept_; }
  // Every call to write, interrupted and failed ones too.
  [[nodiscard]] std::size_t calls() const { return calls_; }
  [[nodiscard]] std::size_t interrupted() const { return interrupted_; }
  // Calls that took nothing: after failAt, or a write of nothing.
  [[nodiscard]] std::size_t failed() const { return failed_; }
  [[nodiscard]] std::size_t closes() const { return closes_; }

 private:
  std::string kept_;
  std::size_t calls_ = 0;
  std::size_t interrupted_ = 0;
  std::size_t failed_ = 0;
  std::size_t closes_ = 0;
};

}  // namespace test_support
