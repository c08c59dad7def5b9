// ReadBudget: what reading one opened file may cost, so that no
// arrangement of records, links and counts makes a read use memory or time
// out of proportion to the file's length. Bodies are read once each and
// kept, so the budget covers one pass over the file; it is armed anew by
// every walk.
#ifndef CORVALT_STORAGE_READ_BUDGET_H_
#define CORVALT_STORAGE_READ_BUDGET_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <utility>

namespace corvalt {

// Stored body bytes that bodies may read: twice the file and 1 MiB. The
// bodies of a sound file lie apart, so they read the file at most once;
// damaged headers can point every record at one large body, and each
// would otherwise hold its own tree of it.
constexpr int64_t kBodyBytesPerFileByte = 2;
constexpr int64_t kBodyBytesAllowance = int64_t(1) << 20;

// Bytes that compressed bodies may inflate to, in all: 64 times the file,
// and at least 64 MiB. Real files inflate a few times overall (a day's
// recording from a meter: 6 times, 43 times for its most compressed
// record), while deflate reaches some 1000 times, so a few megabytes of
// zeros would otherwise claim gigabytes. What the inflated values widen to
// is bounded apart (kDecodedValueBytesPerFileByte).
constexpr int64_t kInflatedBytesPerFileByte = 64;
constexpr int64_t kMinInflatedBytes = int64_t(64) << 20;

// No deflate stream inflates to more than about 1032 times its length
// (258 bytes from two bits), so a body may inflate that many times those
// of its stored bytes that no body before it inflated: a body that lies
// apart from the others is never cut by this, while bodies that share
// stored bytes share their allowance.
constexpr int64_t kMaxDeflateRatio = 1032;

// Values that increment-coded series may expand to, in all: 64 per byte of
// the file (at least 2^20), and one more per body byte decoded. A series
// of n points describes n samples that the file stores in other series,
// so a sound file never comes near this, also when those samples are
// deflated far below their decoded size; a few stored pairs can otherwise
// claim billions of points in every series of a small file.
constexpr int64_t kExpandedValuesPerFileByte = 64;
constexpr int64_t kMinExpandedValues = int64_t(1) << 20;

// Bytes of doubles that series values may decode to, in all: 48 per byte
// of the file and at least 192 MiB, three quarters of what a full read may
// cost (256 MiB and 64 per byte), so that the values a front end holds of
// an observation, with the body they came from, stay within that. Each
// stored vector is charged once, like the expanded values above: a tiny
// body of one-byte values inflating to the floor above would otherwise
// widen to half a gigabyte of doubles.
constexpr int64_t kDecodedValueBytesPerFileByte = 48;
constexpr int64_t kMinDecodedValueBytes = int64_t(192) << 20;

// What the budget refused, for the read's integrity report.
struct BudgetStops {
  int bodiesRefused = 0;      // loads refused: stored bytes or the cap spent
  int bodiesCut = 0;          // compressed bodies cut at their allowance
  int expansionsRefused = 0;  // increment-coded series refused
  int valuesRefused = 0;      // series whose doubles the file cannot afford
  bool capReached = false;    // the host's cap on decoded bytes was reached
};

class ReadBudget {
 public:
  static constexpr int64_t kNoCap = -1;

  // Arms the budget for a medium of `length` bytes. `decodedCap` is the
  // host's cap on decoded body bytes (kNoCap: none).
  void Start(int64_t length, int64_t decodedCap);

  // A plain body of n stored bytes about to be read: false (nothing
  // taken, the load refused) when the stored bytes or the host's cap lack
  // them.
  bool TakePlainBody(int64_t n);

  // A compressed body stored at [at, at + n) about to be read: how far it
  // may inflate (0 when every one of its stored bytes was inflated
  // before), or -1 (nothing taken, the load refused) when the stored bytes
  // lack it or the host's cap is spent. Marks its stored bytes inflated.
  int64_t TakeCompressedBody(int64_t at, int64_t n);
  // What inflating under that allowance produced; `cut` when it stopped at
  // the allowance with the stream still going.
  void Inflated(int64_t produced, bool cut);

  // Decoded memory the file may still take: what compressed bodies may
  // inflate to, which the elements that bodies are parsed into take from
  // too, so that a body at the allowance cannot hold a tree several times
  // its size (a body of tiny collections becomes about three times as
  // many bytes of elements).
  int64_t DecodedMemoryLeft() const { return inflatedLeft; }
  // The elements of a body just parsed take n bytes of it.
  void TakeElementBytes(int64_t n);

  // Values that the increment-coded data stored at `offset` in the decoded
  // body of record `record` is about to expand to; false (nothing taken)
  // when the file's allowance lacks them. Each stored vector is charged
  // once: series that share it, and later reads of it (also of its body
  // read again after its tree was freed), expand what the file was
  // charged for already. Data outside a stored body (offset -1) is charged
  // every time.
  bool TakeExpandedValues(int record, int64_t offset, int64_t n);

  // The doubles that the `n` values of the vector stored at `offset` in the
  // decoded body of record `record` decode to; false (nothing taken) when
  // the file's allowance lacks them. Charged once per stored vector, as
  // TakeExpandedValues is.
  bool TakeDecodedValues(int record, int64_t offset, int64_t n);

  const BudgetStops& Stops() const { return stops; }

 private:
  bool TakeStoredBytes(int64_t n);
  // Stored bytes of [at, at + n) that no compressed body inflated before;
  // records the range as inflated.
  int64_t FreshBytes(int64_t at, int64_t n);
  // Decoded bytes the host's cap still allows (or the most a block holds).
  int64_t CapLeft() const;

  int64_t storedLeft = 0;
  int64_t inflatedLeft = 0;
  int64_t expandedBase = 0;  // the allowance before any body is decoded
  int64_t expanded = 0;
  // Sets of stored vectors as (record, offset in its body), hashed: every
  // series a file decodes is looked up, and an ordered set's lookups cost
  // more than decoding a short series.
  struct SourceHash {
    size_t operator()(const std::pair<int, int64_t>& s) const {
      return size_t((uint64_t(s.second) * 0x9E3779B97F4A7C15ull) ^
                    uint64_t(uint32_t(s.first)));
    }
  };
  using Sources = std::unordered_set<std::pair<int, int64_t>, SourceHash>;
  // The stored vectors charged so far: trees are freed and read again, so
  // their addresses say nothing.
  Sources expandedSources;
  int64_t decodedValueBytesLeft = 0;
  Sources decodedSources;
  int64_t decodedCap = kNoCap;
  int64_t decoded = 0;
  // Whether the host's cap set the allowance last handed out.
  bool capBinding = false;
  // Inflated stored ranges, start to end, disjoint and not touching.
  std::map<int64_t, int64_t> inflatedRanges;
  BudgetStops stops;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_READ_BUDGET_H_
