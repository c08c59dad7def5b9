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

// A parsed vector holds between 1 and this many bytes.
constexpr int64_t kMaxVectorBytes = 999999;

// Nesting limit of collections in a body; real files nest a handful deep.
constexpr int kMaxCollectionDepth = 64;

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_ELEMENT_ENTRY_H_
