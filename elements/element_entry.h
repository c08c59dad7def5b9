// Layout of the body encoding shared by the parser and the writer.
#ifndef CORVALT_ELEMENTS_ELEMENT_ENTRY_H_
#define CORVALT_ELEMENTS_ELEMENT_ENTRY_H_

#include <cstdint>

namespace corvalt {

// collection block: count 4 (signed), then count entries of 28 bytes.
// entry: tag 16, element type 1, physical type 1 (signed), embedded 1,
//        reserved 1, then 8 bytes: an embedded value, or link offset 4 and
//        link size 4 (both signed).
// vector item at a link: value count 4 (signed), then count * width bytes.
constexpr int kCollectionCountSize = 4;
constexpr int kEntrySize = 28;
constexpr int kEntryTagOffset = 0;
constexpr int kEntryElementTypeOffset = 16;
constexpr int kEntryPhysicalTypeOffset = 17;
constexpr int kEntryEmbeddedOffset = 18;
constexpr int kEntryReservedOffset = 19;
constexpr int kEntryValueOffset = 20;
constexpr int kEntryEmbeddedSize = 8;
constexpr int kEntryLinkOffsetOffset = 20;
constexpr int kEntryLinkSizeOffset = 24;
constexpr int kVectorCountSize = 4;

// Nesting limit of collections in a body: at most this many collection
// blocks, the root's included, are parsed one inside the other. Real files
// nest a handful deep; links that form a cycle end here instead of
// exhausting the stack.
constexpr int kMaxCollectionDepth = 64;

// Work limit of one parse: the entries (28 bytes each) and the value bytes
// it reads may total at most this many times the body size, plus a fixed
// allowance so that a small body still nests to the depth limit. A body
// whose items do not overlap reads each byte at most once, so no written
// file comes near the limit; only blocks shared by many links reach it (a
// collection linked from several entries at every level, whose work would
// grow as fan-out^depth, or one large vector linked from every entry), and
// the parse then stops.
constexpr int64_t kParseBudgetPerBodyByte = 2;
constexpr int64_t kParseBudgetAllowance = 64 * 1024;

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_ELEMENT_ENTRY_H_
