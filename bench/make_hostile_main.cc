// make_hostile CLASS COUNT BYTES OUT: writes one hostile input file of the
// named class at the given scale (count and bytes as the class takes them),
// so that a measurement can run every front end on it at any size.
// make_hostile --list prints the class names.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "testing/hostile_inputs.h"

namespace {

using corvalt::testfile::HostileClass;
using corvalt::testfile::HostileClasses;

const HostileClass* ClassNamed(const char* name) {
  for (const HostileClass& c : HostileClasses()) {
    if (std::strcmp(c.name, name) == 0) return &c;
  }
  return nullptr;
}

// A whole decimal number in [0, max], or -1.
int64_t ParseScale(const char* text, int64_t max) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0 || value > max) {
    return -1;
  }
  return int64_t(value);
}

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s CLASS COUNT BYTES OUT\n       %s --list\n",
               program, program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const HostileClass& c : HostileClasses()) std::puts(c.name);
    return 0;
  }
  if (argc != 5) return Usage(argv[0]);
  const HostileClass* kind = ClassNamed(argv[1]);
  if (kind == nullptr) {
    std::fprintf(stderr, "unknown class %s (--list names them)\n", argv[1]);
    return 2;
  }
  const int64_t count = ParseScale(argv[2], INT32_MAX);
  const int64_t bytes = ParseScale(argv[3], INT64_MAX);
  if (count < 1 || bytes < 0) return Usage(argv[0]);
  const std::vector<uint8_t> file =
      corvalt::testfile::BuildHostile(kind->kind, int(count), bytes);
  if (!WriteFile(argv[4], file)) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[4],
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
