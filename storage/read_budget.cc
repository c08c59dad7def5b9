// The per-file read budget.
#include "storage/read_budget.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace corvalt {

// Meters what reading one file may cost. Start sets the allowances from the file's length; loads
// then draw on stored bytes and on the host's cap, and series draw on expanded and decoded values.
// A compressed body takes two steps: TakeCompressedBody returns how far it may inflate, then
// Inflated charges what came out. Inflated relies on the capBinding left by the last
// TakeCompressedBody, so the steps of two bodies must not interleave. Decoded bytes count against
// the cap and also raise the allowance for expanded values.
void ReadBudget::Start(int64_t length, int64_t cap) {
  length = std::max<int64_t>(0, length);
  storedLeft = kBodyBytesPerFileByte * length + kBodyBytesAllowance;
  inflatedLeft =
      std::max(kMinInflatedBytes, kInflatedBytesPerFileByte * length);
  expandedBase =
      std::max(kMinExpandedValues, kExpandedValuesPerFileByte * length);
  expanded = 0;
  expandedSources.clear();
  decodedValueBytesLeft =
      std::max(kMinDecodedValueBytes, kDecodedValueBytesPerFileByte * length);
  decodedSources.clear();
  decodedCap = cap < 0 ? kNoCap : cap;
  decoded = 0;
  capBinding = false;
  inflatedRanges.clear();
  stops = BudgetStops{};
}

namespace {

// Takes n from what is left, or counts a refusal when it lacks them.
bool Take(int64_t& left, int64_t n, int& refusals) {
  if (n > left) {
    ++refusals;
    return false;
  }
  // A negative n takes nothing, so it cannot refill the allowance.
  left -= std::max<int64_t>(0, n);
  return true;
}

}  // namespace

bool ReadBudget::TakeStoredBytes(int64_t n) {
  return Take(storedLeft, n, stops.bodiesRefused);
}

int64_t ReadBudget::CapLeft() const {
  if (decodedCap == kNoCap) return std::numeric_limits<int64_t>::max();
  return std::max<int64_t>(0, decodedCap - decoded);
}

bool ReadBudget::TakePlainBody(int64_t n) {
  n = std::max<int64_t>(0, n);
  if (n > CapLeft()) {
    ++stops.bodiesRefused;
    stops.capReached = true;
    return false;
  }
  if (!TakeStoredBytes(n)) return false;
  decoded += n;
  return true;
}

void ReadBudget::TakeElementBytes(int64_t n) {
  inflatedLeft = std::max<int64_t>(0, inflatedLeft - std::max<int64_t>(0, n));
}

int64_t ReadBudget::FreshBytes(int64_t at, int64_t n) {
  if (n <= 0) return 0;
  const int64_t end = at + n;
  int64_t first = at;
  int64_t last = end;
  int64_t covered = 0;
  auto range = inflatedRanges.upper_bound(at);
  // upper_bound gives the first range starting after at; the one before it may still reach at, and
  // then merging must begin there.
  if (range != inflatedRanges.begin() && std::prev(range)->second >= at) {
    --range;
  }
  // Every range that overlaps or touches [at, end) merges into one.
  while (range != inflatedRanges.end() && range->first <= end) {
    // With [900, 950) and [1000, 1110) recorded, [800, 1200) has 50 + 110 bytes covered, so 240
    // are fresh.
    covered += std::max<int64_t>(
        0, std::min(range->second, end) - std::max(range->first, at));
    first = std::min(first, range->first);
    last = std::max(last, range->second);
    range = inflatedRanges.erase(range);
  }
  inflatedRanges.emplace(first, last);
  return n - covered;
}

int64_t ReadBudget::TakeCompressedBody(int64_t at, int64_t n) {
  const int64_t capLeft = CapLeft();
  if (capLeft == 0) {
    ++stops.bodiesRefused;
    stops.capReached = true;
    return -1;
  }
  if (!TakeStoredBytes(n)) return -1;
  // This marks the range as inflated, so it comes after both refusals: a refused body must not use
  // up the allowance of its bytes.
  const int64_t fresh = FreshBytes(at, n);
  const int64_t allowance = std::min(
      {kMaxDeflateRatio * fresh, std::max<int64_t>(0, inflatedLeft), capLeft});
  capBinding = allowance == capLeft;
  return allowance;
}

void ReadBudget::Inflated(int64_t produced, bool cut) {
  produced = std::max<int64_t>(0, produced);
  decoded += produced;
  inflatedLeft -= produced;
  if (!cut) return;
  ++stops.bodiesCut;
  if (capBinding) stops.capReached = true;
}

bool ReadBudget::TakeExpandedValues(int record, int64_t offset, int64_t n) {
  const std::pair<int, int64_t> source(record, offset);
  if (offset >= 0 && expandedSources.count(source) != 0) return true;
  // Recomputed per call because decoded grows as bodies load; Take lowers just this local copy, so
  // expanded has to record the charge.
  int64_t left = expandedBase + decoded - expanded;
  if (!Take(left, n, stops.expansionsRefused)) return false;
  expanded += std::max<int64_t>(0, n);
  if (offset >= 0) expandedSources.insert(source);
  return true;
}

bool ReadBudget::TakeDecodedValues(int record, int64_t offset, int64_t n) {
  const std::pair<int, int64_t> source(record, offset);
  if (offset >= 0 && decodedSources.count(source) != 0) return true;
  const int64_t bytes = std::max<int64_t>(0, n) * int64_t(sizeof(double));
  if (!Take(decodedValueBytesLeft, bytes, stops.valuesRefused)) return false;
  // Recorded after the charge succeeds, so a refused vector is checked again if asked for later.
  if (offset >= 0) decodedSources.insert(source);
  return true;
}

}  // namespace corvalt
