#include "driver/output.hpp"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace driver {

int writeAll(Output& out, std::string_view* parts, std::size_t count) {
  for (;;) {
    // An empty part is never handed over: a write of nothing says nothing.
    while (count > 0 && parts->empty()) {
      ++parts;
      --count;
    }
    if (count == 0) {
      return 0;
    }
    const WriteResult wrote = out.write(parts, count);
    if (wrote.size == 0) {
      if (wrote.error == EINTR) {
        continue;
      }
      // A write that took nothing and gave no cause would be made for ever.
      return wrote.error != 0 ? wrote.error : EIO;
    }
    std::size_t size = wrote.size;
    while (count > 0 && size >= parts->size()) {
      size -= parts->size();
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->remove_prefix(size);
    } else if (size > 0) {
      // More taken than handed over: what was written is not known, and
      // the output would be wrong either way.
      std::fputs("output took more bytes than it was given\n", stderr);
      std::abort();
    }
  }
}

}  // namespace driver
