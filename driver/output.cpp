#include "driver/output.hpp"

#include <cassert>
#include <cerrno>

#include "recognizer/check.hpp"

namespace driver {

namespace {

// Drops the empty parts at the front: a write of nothing says nothing.
void skipEmpty(std::string_view*& parts, std::size_t& count) {
  while (count > 0 && parts->empty()) {
    ++parts;
    --count;
  }
}

}  // namespace

int writeAll(Output& out, std::string_view* parts, std::size_t count) {
  skipEmpty(parts, count);
  return count == 0 ? 0 : writeAfter(out.write(parts, count), out, parts, count);
}

int writeAfter(WriteResult wrote, Output& out, std::string_view* parts, std::size_t count) {
  for (;;) {
    // What is written is counted off the parts, which must be there to count.
    assert(count > 0 && !parts->empty());
    if (wrote.size == 0) {
      if (wrote.error != EINTR) {
        // A write that took nothing and gave no cause would be made for ever.
        return wrote.error != 0 ? wrote.error : EIO;
      }
    } else {
      std::size_t size = wrote.size;
      while (count > 0 && size >= parts->size()) {
        size -= parts->size();
        ++parts;
        --count;
      }
      // More taken than handed over: what was written is not known, and the
      // output would be wrong either way.
      RECOGNIZE_CHECK(count > 0 || size == 0, "an output took more bytes than it was given");
      if (count > 0) {
        parts->remove_prefix(size);
      }
      skipEmpty(parts, count);
      if (count == 0) {
        return 0;
      }
    }
    wrote = out.write(parts, count);
  }
}

}  // namespace driver
