// A fault injector for the real program on Linux, loaded into it with
// LD_PRELOAD, so that the tests can make its system calls and its
// allocations fail where no file or device would. RECOGNIZE_FAULTS lists the
// faults, separated by ";", each as "CALL FIRST LAST RESULT":
//   CALL    write, writev, poll, read or close, with "@FD" to count only the
//           calls on descriptor FD; or new:MIN:MAX, an operator new of MIN to
//           MAX bytes.
//   FIRST   the first call that fails, counting the calls CALL names from 1;
//   LAST    the last, or 0 for every call from FIRST on.
//   RESULT  errno:N, a failure with error number N; zero, a return of 0 with
//           nothing done; short:N, a write or read of at most N bytes; over,
//           a write or read that says it took a byte more than it was
//           given; fail, for new: std::bad_alloc, or a null pointer from a
//           nothrow new.
// When it is loaded it makes the file RECOGNIZE_FAULTS_LOADED names, and
// takes itself and its settings out of the environment, so that the
// commands the program runs ("pause") run as they would without it.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace {

enum class Call { write, writev, poll, read, close, allocation };
enum class Result { error, zero, shorter, over, fail };

struct Fault {
  Call call;
  int descriptor;  // -1: any
  std::size_t smallest;
  std::size_t largest;
  unsigned long first;
  unsigned long last;  // 0: no last
  Result result;
  long value;
  unsigned long calls;  // counted so far
};

constexpr std::size_t mostFaults = 8;
Fault faults[mostFaults];  // NOLINT(cppcoreguidelines-avoid-c-arrays)
std::size_t faultCount = 0;

// Reads one fault from text; false when it is not one.
bool parse(const char* text, Fault& fault) {
  char call[32] = {};    // NOLINT(cppcoreguidelines-avoid-c-arrays)
  char result[32] = {};  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,cert-err34-c)
  if (std::sscanf(text, " %31s %lu %lu %31s", call, &fault.first, &fault.last, result) != 4) {
    return false;
  }
  fault.descriptor = -1;
  fault.smallest = 0;
  fault.largest = ~std::size_t{0};
  if (std::strncmp(call, "new:", 4) == 0) {
    fault.call = Call::allocation;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,cert-err34-c)
    if (std::sscanf(call + 4, "%zu:%zu", &fault.smallest, &fault.largest) != 2) {
      return false;
    }
  } else {
    if (char* at = std::strchr(call, '@')) {
      *at = '\0';
      fault.descriptor = std::atoi(at + 1);  // NOLINT(cert-err34-c)
    }
    const std::pair<const char*, Call> names[] = {
        {"write", Call::write}, {"writev", Call::writev}, {"poll", Call::poll},
        {"read", Call::read},   {"close", Call::close},
    };
    const auto* found = std::find_if(std::begin(names), std::end(names), [&](const auto& name) {
      return std::strcmp(call, name.first) == 0;
    });
    if (found == std::end(names)) {
      return false;
    }
    fault.call = found->second;
  }
  fault.value = 0;
  if (std::strncmp(result, "errno:", 6) == 0) {
    fault.result = Result::error;
    fault.value = std::atol(result + 6);  // NOLINT(cert-err34-c)
  } else if (std::strncmp(result, "short:", 6) == 0) {
    fault.result = Result::shorter;
    fault.value = std::atol(result + 6);  // NOLINT(cert-err34-c)
  } else if (std::strcmp(result, "zero") == 0) {
    fault.result = Result::zero;
  } else if (std::strcmp(result, "over") == 0) {
    fault.result = Result::over;
  } else if (std::strcmp(result, "fail") == 0) {
    fault.result = Result::fail;
  } else {
    return false;
  }
  fault.calls = 0;
  return true;
}

__attribute__((constructor)) void loadFaults() {
  if (const char* loaded = std::getenv("RECOGNIZE_FAULTS_LOADED")) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
    const int marker = ::open(loaded, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0) {
      ::close(marker);
    }
  }
  if (const char* list = std::getenv("RECOGNIZE_FAULTS")) {
    for (const char* text = list; *text != '\0' && faultCount < mostFaults;) {
      const char* end = std::strchr(text, ';');
      const std::size_t length =
          end != nullptr ? static_cast<std::size_t>(end - text) : std::strlen(text);
      char one[128] = {};  // NOLINT(cppcoreguidelines-avoid-c-arrays)
      std::memcpy(one, text, std::min(length, sizeof one - 1));
      if (!parse(one, faults[faultCount])) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
        std::fprintf(stderr, "fault injector: cannot read the fault \"%s\"\n", one);
        std::abort();
      }
      ++faultCount;
      text += length + (end != nullptr ? 1 : 0);
    }
  }
  ::unsetenv("LD_PRELOAD");
  ::unsetenv("RECOGNIZE_FAULTS");
  ::unsetenv("RECOGNIZE_FAULTS_LOADED");
}

// The fault that this call, of descriptor or of size bytes, is to suffer;
// nullptr for none. Every fault of the call counts it.
const Fault* faultOf(Call call, int descriptor, std::size_t size = 0) {
  const Fault* chosen = nullptr;
  for (std::size_t i = 0; i < faultCount; ++i) {
    Fault& fault = faults[i];
    if (fault.call != call || (fault.descriptor >= 0 && fault.descriptor != descriptor) ||
        size < fault.smallest || size > fault.largest) {
      continue;
    }
    ++fault.calls;
    if (chosen == nullptr && fault.calls >= fault.first &&
        (fault.last == 0 || fault.calls <= fault.last)) {
      chosen = &fault;
    }
  }
  return chosen;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));  // NOLINT
}

// What a call that took size bytes, or failed, returns under fault: a byte
// more than was asked for, or what it returned.
ssize_t overdone(const Fault* fault, ssize_t returned, std::size_t size) {
  return fault != nullptr && fault->result == Result::over && returned >= 0
             ? static_cast<ssize_t>(size + 1)
             : returned;
}

// What a faulty call returns instead of making the call: -1 with errno, or 0.
long failed(const Fault& fault) {
  if (fault.result == Result::error) {
    errno = static_cast<int>(fault.value);
    return -1;
  }
  return 0;
}

void* allocate(std::size_t size) {
  if (faultOf(Call::allocation, -1, size) != nullptr) {
    return nullptr;
  }
  return std::malloc(size != 0 ? size : 1);  // NOLINT(cppcoreguidelines-no-malloc)
}

void* allocateOrThrow(std::size_t size) {
  void* memory = allocate(size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

}  // namespace

extern "C" {

ssize_t write(int descriptor, const void* bytes, std::size_t size) {
  static const auto real = next<ssize_t (*)(int, const void*, std::size_t)>("write");
  const Fault* fault = faultOf(Call::write, descriptor);
  if (fault != nullptr && fault->result != Result::over) {
    if (fault->result != Result::shorter) {
      return failed(*fault);
    }
    size = std::min(size, static_cast<std::size_t>(fault->value));
  }
  return overdone(fault, real(descriptor, bytes, size), size);
}

ssize_t writev(int descriptor, const iovec* vectors, int count) {
  static const auto real = next<ssize_t (*)(int, const iovec*, int)>("writev");
  const Fault* fault = faultOf(Call::writev, descriptor);
  if (fault == nullptr) {
    return real(descriptor, vectors, count);
  }
  if (fault->result != Result::shorter) {
    return failed(*fault);
  }
  // The same parts, cut after the number of bytes the fault lets through.
  constexpr int most = 16;
  iovec cut[most];  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  auto left = static_cast<std::size_t>(fault->value);
  int used = 0;
  for (; used < std::min(count, most) && left > 0; ++used) {
    cut[used] = vectors[used];
    cut[used].iov_len = std::min(cut[used].iov_len, left);
    left -= cut[used].iov_len;
  }
  return real(descriptor, cut, used);
}

int poll(pollfd* descriptors, nfds_t count, int timeout) {
  static const auto real = next<int (*)(pollfd*, nfds_t, int)>("poll");
  if (const Fault* fault = faultOf(Call::poll, count > 0 ? descriptors->fd : -1)) {
    return static_cast<int>(failed(*fault));
  }
  return real(descriptors, count, timeout);
}

ssize_t read(int descriptor, void* bytes, std::size_t size) {
  static const auto real = next<ssize_t (*)(int, void*, std::size_t)>("read");
  const Fault* fault = faultOf(Call::read, descriptor);
  if (fault != nullptr && fault->result != Result::over) {
    if (fault->result != Result::shorter) {
      return failed(*fault);
    }
    size = std::min(size, static_cast<std::size_t>(fault->value));
  }
  return overdone(fault, real(descriptor, bytes, size), size);
}

int close(int descriptor) {
  static const auto real = next<int (*)(int)>("close");
  if (const Fault* fault = faultOf(Call::close, descriptor)) {
    // The descriptor is closed all the same, as Linux closes it on EIO.
    real(descriptor);
    return static_cast<int>(failed(*fault));
  }
  return real(descriptor);
}

}  // extern "C"

// Every allocation goes through allocate, and is freed by free, so that a
// sanitizer's own allocator sees each pair match.
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size);
}
void operator delete(void* memory) noexcept { std::free(memory); }                        // NOLINT
void operator delete[](void* memory) noexcept { std::free(memory); }                      // NOLINT
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }  // NOLINT
void operator delete[](void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}  // NOLINT
void operator delete(void* memory, const std::nothrow_t& /*unused*/) noexcept {
  std::free(memory);  // NOLINT
}
void operator delete[](void* memory, const std::nothrow_t& /*unused*/) noexcept {
  std::free(memory);  // NOLINT
}
