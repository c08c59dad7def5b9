// The progress line: redrawn in place with a carriage return, at most ten
// times a second, after the first half second of work.
#include "tool/views/progress.h"

#include <unistd.h>

#include <cstdio>

namespace corvalt {
namespace tool {
namespace {

constexpr std::chrono::milliseconds kQuietStart(500);
constexpr std::chrono::milliseconds kRedrawEvery(100);

// Asked once: a command that writes a file per observation makes a progress
// line for each.
bool ErrorsGoToATerminal() {
  static const bool terminal = isatty(STDERR_FILENO) != 0;
  return terminal;
}

}  // namespace

Progress::Progress(const std::string& label, int total)
    : label_(label),
      total_(total),
      enabled_(total > 0 && ErrorsGoToATerminal()),
      start_(std::chrono::steady_clock::now()),
      last_(start_) {}

Progress::~Progress() {
  if (drawn_) std::fprintf(stderr, "\r\033[K");
}

void Progress::Update(int done) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - start_ < kQuietStart) return;
  if (drawn_ && now - last_ < kRedrawEvery) return;
  last_ = now;
  drawn_ = true;
  std::fprintf(stderr, "\r%s: %d of %d (%d%%)\033[K", label_.c_str(), done,
               total_, int(100.0 * done / total_));
  std::fflush(stderr);
}

}  // namespace tool
}  // namespace corvalt
