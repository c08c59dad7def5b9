// Hostile files: well-formed files from the test file builder, damaged on
// purpose, each with its defined outcome through the exported functions:
// the open result, the records listed, and what a host that then calls
// every function gets (observations, series decoded, values). Every file
// is read both from disk and from memory, with the same result.
#include "testing/hostile_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "base/coding.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/host_reader.h"
#include "testing/memory_handle.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace {

namespace tf = testfile;
using hostile_test_files::BuiltOrFail;
using hostile_test_files::IncrementFile;
using hostile_test_files::kIntact;
using hostile_test_files::kObservation;
using hostile_test_files::NestedFile;
using hostile_test_files::OneSeriesOfMethod;
using hostile_test_files::OpenAndRead;
using hostile_test_files::Outcome;
using hostile_test_files::SeriesOf;
using hostile_test_files::Standard;
using tf::BuiltFile;
using tf::PathStep;

// The value is stored modulo 2^32, so negative fields keep their two's-complement bits: -1 is
// written as 0xFFFFFFFF.
void SetHeader(BuiltFile& f, int index, int field, int64_t value) {
  tf::SetHeaderField(f, index, field, uint32_t(value));
}

int32_t FileSize(const BuiltFile& f) { return int32_t(f.bytes.size()); }

// Paths into the standard observation's body.
std::vector<PathStep> ChannelInstances() { return {{tagChannelInstances}}; }
// A step's number picks one among entries of the same tag, counted from 0, so (1, 0) leads to the
// first series of the second channel.
std::vector<PathStep> SeriesValues(int channel, int series) {
  return {{tagChannelInstances},
          {tagOneChannelInst, channel},
          {tagSeriesInstances},
          {tagOneSeriesInstance, series},
          {tagSeriesValues}};
}
std::vector<PathStep> DefnIdx(int channel) {
  return {
      {tagChannelInstances}, {tagOneChannelInst, channel}, {tagChannelDefnIdx}};
}

// ---- Headers and the record chain ------------------------------------------

struct HeaderCase {
  const char* what;
  std::function<void(BuiltFile&)> damage;
  // Read in the order open result, records, observations, series, values: {0, 2, 0, 0, 0} is a
  // failed open that still lists two records and hands out no observation.
  Outcome expected;
};

// Record 0 is the container and kObservation the last of four records. Open gives 0 when the chain
// is broken, yet the records reached before the break stay listed. A next position of 0 is the
// regular end of a chain, so ending it early still opens with 1, only with fewer records.
TEST(HostileFiles, DamagedHeadersAndLinksGiveDefinedResults) {
  const HeaderCase kCases[] = {
      {"intact", [](BuiltFile&) {}, kIntact},
      {"empty file", [](BuiltFile& f) { f.bytes.clear(); }, {0, 0, 0, 0, 0}},
      {"cut inside the first header",
       [](BuiltFile& f) { f.bytes.resize(40); },
       {0, 0, 0, 0, 0}},
      {"cut inside the third header",
       [](BuiltFile& f) { f.bytes.resize(size_t(f.recordOffsets[2]) + 30); },
       {0, 2, 0, 0, 0}},
      {"cut inside the container body",
       [](BuiltFile& f) { f.bytes.resize(size_t(f.recordOffsets[0]) + 70); },
       {0, 1, 0, 0, 0}},
      {"first signature wrong",
       [](BuiltFile& f) { f.bytes[3] ^= 0xFF; },
       {0, 0, 0, 0, 0}},
      {"observation body larger than the file",
       [](BuiltFile& f) {
         SetHeader(f, kObservation, kHeaderBodySizeOffset, 2 * FileSize(f));
       },
       kIntact},
      {"container body larger than the file",
       [](BuiltFile& f) {
         SetHeader(f, 0, kHeaderBodySizeOffset, 2 * FileSize(f));
       },
       kIntact},
      {"body size 2^31 - 1",
       [](BuiltFile& f) {
         SetHeader(f, kObservation, kHeaderBodySizeOffset, INT32_MAX);
       },
       kIntact},
      {"negative body size: an empty body",
       [](BuiltFile& f) {
         // A negative size is taken as no bytes: the observation is handed out but holds no
         // series.
         SetHeader(f, kObservation, kHeaderBodySizeOffset, -1);
       },
       {1, 4, 1, 0, 0}},
      {"negative container header size",
       [](BuiltFile& f) { SetHeader(f, 0, kHeaderHeaderSizeOffset, -1); },
       {0, 0, 0, 0, 0}},
      {"header size -1000000: the body would start before the file",
       [](BuiltFile& f) {
         // The body starts at the record's position plus its header size, which is below 0 here,
         // so the observation is refused and not read as empty.
         SetHeader(f, kObservation, kHeaderHeaderSizeOffset, -1000000);
       },
       {1, 4, 0, 0, 0}},
      {"header size 2^31 - 1: position + size overflows",
       [](BuiltFile& f) {
         SetHeader(f, kObservation, kHeaderHeaderSizeOffset, INT32_MAX);
       },
       {1, 4, 0, 0, 0}},
      {"header size past the end of the file: an empty body",
       [](BuiltFile& f) {
         // 2^20 added to the position still fits in 32 bits, so the start is merely past the end:
         // an empty body, unlike the overflowing case above, where no observation is given.
         SetHeader(f, kObservation, kHeaderHeaderSizeOffset, 1 << 20);
       },
       {1, 4, 1, 0, 0}},
      {"negative next position",
       [](BuiltFile& f) { SetHeader(f, 1, kHeaderNextPositionOffset, -64); },
       {0, 2, 0, 0, 0}},
      {"next position 2^31 - 1",
       [](BuiltFile& f) {
         SetHeader(f, 1, kHeaderNextPositionOffset, INT32_MAX);
       },
       {0, 2, 0, 0, 0}},
      {"next position at the end of the file",
       [](BuiltFile& f) {
         // The first position outside the file: there is no room for a header there, so records 2
         // and 3 are lost.
         SetHeader(f, 1, kHeaderNextPositionOffset, FileSize(f));
       },
       {0, 2, 0, 0, 0}},
      {"link into the middle of a record",
       [](BuiltFile& f) {
         SetHeader(f, 1, kHeaderNextPositionOffset, f.recordOffsets[2] + 10);
       },
       {0, 2, 0, 0, 0}},
      {"link to the record itself",
       [](BuiltFile& f) {
         SetHeader(f, 2, kHeaderNextPositionOffset, f.recordOffsets[2]);
       },
       {0, 3, 0, 0, 0}},
      {"link back to an earlier record: the records listed still read",
       [](BuiltFile& f) {
         // All four records are listed before the loop closes, so the open fails but the
         // observation still gives its 3 series and 5 values.
         SetHeader(f, kObservation, kHeaderNextPositionOffset,
                   f.recordOffsets[1]);
       },
       {0, 4, 1, 3, 5}},
      {"next position 0 ends the chain early",
       [](BuiltFile& f) { SetHeader(f, 2, kHeaderNextPositionOffset, 0); },
       {1, 3, 0, 0, 0}},
  };
  for (const HeaderCase& c : kCases) {
    BuiltFile file = Standard(false);
    c.damage(file);
    EXPECT_EQ(OpenAndRead(file.bytes), c.expected) << c.what;
  }
}

// ---- Record bodies, plain and deflated -------------------------------------

struct BodyCase {
  const char* what;
  std::function<void(BuiltFile&)> damage;
  Outcome expected;
};

// The link is an offset from the start of the record's body, not of the file; a negative one is
// stored in two's complement.
void SetEntryLink(BuiltFile& f, const std::vector<PathStep>& path,
                  int64_t link) {
  tf::PutWord(f, tf::EntryAt(f, kObservation, path) + tf::kEntryLinkWord,
              uint32_t(link));
}

// The entry links to the vector, whose first word is the count. Only that word changes: no values
// are added or moved, so a larger count claims bytes that belong to other items or lie past the
// body.
void SetVectorCount(BuiltFile& f, const std::vector<PathStep>& path,
                    int64_t count) {
  size_t entry = tf::EntryAt(f, kObservation, path);
  tf::PutWord(f, tf::LinkedItem(f, kObservation, entry), uint32_t(count));
}

void SetPhysicalType(BuiltFile& f, const std::vector<PathStep>& path,
                     uint8_t type) {
  f.bytes.at(tf::EntryAt(f, kObservation, path) + tf::kEntryPhysicalByte) =
      type;
}

// The body's last item, the values of series (1, 0), retyped to single
// bytes and given the count that ends `beyond` bytes past the body's end
// (at it for 0), so that no whole value stands for the excess.
void StretchLastVector(BuiltFile& f, int64_t beyond) {
  const size_t entry = tf::EntryAt(f, kObservation, SeriesValues(1, 0));
  const size_t countWord = tf::LinkedItem(f, kObservation, entry);
  f.bytes.at(entry + tf::kEntryPhysicalByte) = ID_PHYS_TYPE_UNS_INTEGER1;
  const int64_t bodyEnd =
      int64_t(tf::BodyStart(f, kObservation)) + tf::BodyLength(f, kObservation);
  // The 4 is the count word itself. The vector holds one REAL8 at the body's end, so beyond = 0
  // gives 8 one-byte values and, with the 4 values of the other series, the 12 expected below;
  // beyond = 1 gives a count of 9.
  tf::PutWord(f, countWord,
              uint32_t(bodyEnd - int64_t(countWord) - 4 + beyond));
}

TEST(HostileFiles, DamagedBodiesGiveDefinedResults) {
  // In the intact observation, series (0, 0) and (0, 1) hold 2 values each and (1, 0) holds 1.
  // Losing (0, 0) therefore gives {1, 4, 1, 2, 3}, losing (1, 0) gives {1, 4, 1, 2, 4}, and losing
  // channel 0 gives {1, 4, 1, 1, 1}. A vector that does not fit in the body is dropped whole, not
  // cut to the part that fits.
  const BodyCase kCases[] = {
      {"channel instances linked to offset 0: an empty collection",
       [](BuiltFile& f) { SetEntryLink(f, ChannelInstances(), 0); },
       {1, 4, 1, 0, 0}},
      {"channel instances linked to the body size",
       [](BuiltFile& f) {
         SetEntryLink(f, ChannelInstances(), tf::BodyLength(f, kObservation));
       },
       {1, 4, 1, 0, 0}},
      {"channel instances linked past the body",
       [](BuiltFile& f) {
         SetEntryLink(f, ChannelInstances(),
                      tf::BodyLength(f, kObservation) + 100);
       },
       {1, 4, 1, 0, 0}},
      {"channel instances linked to a negative offset",
       [](BuiltFile& f) { SetEntryLink(f, ChannelInstances(), -28); },
       {1, 4, 1, 0, 0}},
      {"series values linked past the body",
       [](BuiltFile& f) {
         SetEntryLink(f, SeriesValues(0, 0), tf::BodyLength(f, kObservation));
       },
       {1, 4, 1, 2, 3}},
      {"series values linked to the last byte of the body",
       [](BuiltFile& f) {
         // The count word needs 4 bytes and only 1 is left.
         SetEntryLink(f, SeriesValues(0, 0),
                      tf::BodyLength(f, kObservation) - 1);
       },
       {1, 4, 1, 2, 3}},
      {"vector count -1",
       [](BuiltFile& f) { SetVectorCount(f, SeriesValues(0, 0), -1); },
       {1, 4, 1, 2, 3}},
      {"vector count 0",
       [](BuiltFile& f) { SetVectorCount(f, SeriesValues(0, 0), 0); },
       {1, 4, 1, 2, 3}},
      {"vector count 2^31 - 1",
       [](BuiltFile& f) { SetVectorCount(f, SeriesValues(0, 0), INT32_MAX); },
       {1, 4, 1, 2, 3}},
      {"vector count whose size wraps to 8 bytes in 32 bits",
       // Series (1, 0) holds REAL8 values: 0x20000001 * 8 = 2^32 + 8.
       [](BuiltFile& f) { SetVectorCount(f, SeriesValues(1, 0), 0x20000001); },
       {1, 4, 1, 2, 4}},
      {"vector count past the end of the body",
       [](BuiltFile& f) { SetVectorCount(f, SeriesValues(0, 0), 100000); },
       {1, 4, 1, 2, 3}},
      {"last vector's values ending at the end of the body: all read",
       [](BuiltFile& f) { StretchLastVector(f, 0); },
       {1, 4, 1, 3, 12}},
      {"last vector's values one byte past the end of the body",
       [](BuiltFile& f) { StretchLastVector(f, 1); },
       {1, 4, 1, 2, 4}},
      {"start time linked to the last 4 bytes of the body: its 12 bytes "
       "straddle the end",
       [](BuiltFile& f) {
         // The timestamp takes 12 bytes and 4 are left. Without a start time the observation is
         // still handed out, but no series is decoded.
         SetEntryLink(f, {{tagTimeStart}}, tf::BodyLength(f, kObservation) - 4);
       },
       {1, 4, 1, 0, 0}},
      {"physical type byte 0 on series values: values of no type are 0.0",
       [](BuiltFile& f) { SetPhysicalType(f, SeriesValues(0, 0), 0); },
       kIntact},
      {"physical type byte 200 on series values",
       [](BuiltFile& f) { SetPhysicalType(f, SeriesValues(0, 0), 200); },
       kIntact},
      {"physical type byte 200 on a channel definition index",
       [](BuiltFile& f) { SetPhysicalType(f, DefnIdx(0), 200); },
       {1, 4, 1, 1, 1}},
      {"physical type byte 0 on a channel definition index",
       [](BuiltFile& f) { SetPhysicalType(f, DefnIdx(0), 0); },
       {1, 4, 1, 1, 1}},
      {"element type 0 and 200: entries skipped",
       [](BuiltFile& f) {
         // The element type says whether an entry is a collection, a scalar or a vector. Neither 0
         // nor 200 names one of them, so both entries are passed over and series (0, 1) with its 2
         // values remains.
         f.bytes.at(tf::EntryAt(f, kObservation, SeriesValues(0, 0)) +
                    tf::kEntryTypeByte) = 0;
         f.bytes.at(tf::EntryAt(f, kObservation, SeriesValues(1, 0)) +
                    tf::kEntryTypeByte) = 200;
       },
       {1, 4, 1, 1, 2}},
      {"root count 2^31 - 1: entries past the body are not read",
       [](BuiltFile& f) {
         // The body starts with the number of its root entries. Reading stops at the body's end
         // whatever the count claims, so the real entries are still found.
         tf::PutWord(f, tf::BodyStart(f, kObservation), INT32_MAX);
       },
       kIntact},
      {"root count -1: no entries",
       [](BuiltFile& f) {
         tf::PutWord(f, tf::BodyStart(f, kObservation), uint32_t(-1));
       },
       {1, 4, 1, 0, 0}},
  };
  for (bool deflated : {false, true}) {
    for (const BodyCase& c : kCases) {
      BuiltFile file = Standard(deflated);
      c.damage(file);
      // Deflating comes last: the damage finds entries by walking the plain body, which compressed
      // bytes would not allow. Both forms must then give the same outcome.
      if (deflated) file = tf::Deflated(file);
      EXPECT_EQ(OpenAndRead(file.bytes), c.expected)
          << c.what << (deflated ? " (deflated)" : "");
    }
  }
}

// The table above counts values only; this test checks that the two values are really 0.0.
TEST(HostileFiles, PhysicalTypeWithoutConversionGivesZeros) {
  for (uint8_t type : {uint8_t(0), uint8_t(200)}) {
    BuiltFile file = Standard(false);
    SetPhysicalType(file, SeriesValues(0, 0), type);
    // The count word still says two values; now they are one byte each, of
    // a type that converts to 0.0.
    EXPECT_EQ(SeriesOf(file.bytes, kObservation, 0, 0),
              (std::vector<double>(2, 0.0)))
        << int(type);
  }
}

TEST(HostileFiles, EmbeddedScalarOfAWideTypeTakesItsEightBytes) {
  BuiltFile file = Standard(false);
  const size_t entry = tf::EntryAt(file, kObservation, {{tagTimeStart}});
  // With this flag the entry holds the value itself instead of a link to it.
  file.bytes.at(entry + tf::kEntryEmbeddedByte) = 1;
  // The timestamp's 12 bytes are the 8 of the entry and 4 zero bytes.
  uint8_t value[12] = {};
  std::copy(&file.bytes[entry + 20], &file.bytes[entry + 28], value);
  // A timestamp is a 4-byte day count followed by an 8-byte double of seconds, which 86400 turns
  // into a fraction of a day. Here the double is made of 4 bytes from the entry and 4 zero bytes.
  const double expected =
      DecodeFixed32(value) + DecodeDouble(value + 4) / 86400.0;
  pqdif_handle h = pqdif_create();
  ASSERT_EQ(OpenHandleFromMemory(h, file.bytes.data(), FileSize(file), nullptr),
            1);
  pqdif_observation obs = pqdif_request_observation(h, kObservation);
  ASSERT_NE(obs, nullptr);
  double start = -1.0;
  ASSERT_EQ(pqdif_observation_info(h, obs, &start, nullptr, 0, nullptr), 1);
  EXPECT_EQ(start, expected);
  pqdif_release_observation(h, obs);
  pqdif_destroy(h);
  EXPECT_EQ(OpenAndRead(file.bytes), kIntact);
}

// ---- zlib bodies -----------------------------------------------------------

std::vector<uint8_t> ObservationBodyWithTail(size_t tail) {
  // Standard(true) asks for zlib but leaves its bodies plain, so these are uncompressed bytes.
  // Links count from the body's start, so zeros added behind change no offset.
  std::vector<uint8_t> body = tf::StoredBody(Standard(true), kObservation);
  body.resize(body.size() + tail, 0);
  return body;
}

TEST(HostileFiles, DamagedZlibBodiesGiveDefinedResults) {
  const BuiltFile deflated = tf::Deflated(Standard(true));
  const std::vector<uint8_t> compressed =
      tf::StoredBody(deflated, kObservation);
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
    Outcome expected;
  };
  // Same length as the real stream, so that only the content differs. The pattern starts 1, 38,
  // 75: the low four bits of the first byte are 1, where a zlib header has 8 for deflate.
  std::vector<uint8_t> garbage(compressed.size());
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 1);
  std::vector<uint8_t> header = compressed;
  header[0] = 0x79;  // not a zlib header
  std::vector<uint8_t> trailer = compressed;
  // The checksum comes after the compressed data, so all the body's bytes are out before the
  // mismatch is found.
  trailer.back() ^= 0xFF;  // wrong Adler-32
  const Case kCases[] = {
      {"garbage: an empty body", garbage, {1, 4, 1, 0, 0}},
      {"not a zlib header: an empty body", header, {1, 4, 1, 0, 0}},
      {"wrong checksum: the inflated bytes stand", trailer, kIntact},
      {"cut to one byte: an empty body",
       std::vector<uint8_t>(compressed.begin(), compressed.begin() + 1),
       {1, 4, 1, 0, 0}},
      {"inflating to 16 MB: the body in front still reads",
       tf::Deflate(ObservationBodyWithTail(16 << 20)), kIntact},
  };
  for (const Case& c : kCases) {
    BuiltFile file = tf::WithBody(deflated, kObservation, c.body);
    EXPECT_EQ(OpenAndRead(file.bytes), c.expected) << c.what;
  }
}

// The bytes that zlib inflates from a stream before it ends or fails.
std::vector<uint8_t> InflatedPrefix(const std::vector<uint8_t>& stream) {
  // Zeroed fields select zlib's own allocators and must be set before inflateInit.
  z_stream zs{};
  std::vector<uint8_t> out(1 << 20);
  if (inflateInit(&zs) != Z_OK) return {};
  zs.next_in = const_cast<Bytef*>(stream.data());
  zs.avail_in = uInt(stream.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  // The status is not needed: a cut stream does not reach Z_STREAM_END, and total_out tells how
  // many bytes came out either way.
  inflate(&zs, Z_NO_FLUSH);
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return out;
}

TEST(HostileFiles, ZlibBodyCutShortReadsAsTheBytesInflatedBeforeTheCut) {
  const BuiltFile plain = Standard(true);
  const BuiltFile deflated = tf::Deflated(plain);
  const std::vector<uint8_t> whole = tf::StoredBody(deflated, kObservation);
  // Dropping 8 bytes takes the 4-byte checksum and 4 bytes of compressed data; the other two cuts
  // keep half the stream and its first 10 bytes, of which 2 are the zlib header.
  for (size_t keep : {whole.size() - 8, whole.size() / 2, size_t(10)}) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(keep));
    const std::vector<uint8_t> prefix = InflatedPrefix(cut);
    // The cut must really lose output, or the comparison below would show nothing about partial
    // bodies.
    ASSERT_LT(prefix.size(), tf::StoredBody(plain, kObservation).size());
    // The same outcome as a plain file holding only those bytes.
    BuiltFile asPlain = tf::WithBody(Standard(false), kObservation, prefix);
    // What survives depends on where the prefix ends, so the plain file with the same bytes sets
    // the expectation instead of a fixed outcome.
    EXPECT_EQ(OpenAndRead(tf::WithBody(deflated, kObservation, cut).bytes),
              OpenAndRead(asPlain.bytes))
        << "kept " << keep << " of " << whole.size();
  }
}

TEST(HostileFiles, PlainBodiesUnderAZlibContainerReadEmpty) {
  BuiltFile file = Standard(true);  // asks for zlib, bodies left plain
  EXPECT_EQ(OpenAndRead(file.bytes), (Outcome{1, 4, 1, 0, 0}));
}

// ---- Structures the builder writes on purpose ------------------------------

// Series (0, 0) holds values; (1, 0) shares itself, (1, 1) a channel that
// does not exist, (1, 2) the series (1, 3), which shares (0, 0).
tf::FileLayout SharesFile() {
  tf::ChannelDefn a;
  a.series.push_back(tf::SeriesDefn{});
  tf::ChannelDefn b;
  b.series.assign(4, tf::SeriesDefn{});
  tf::DataSource source;
  source.channels = {a, b};
  auto share = [](uint32_t channel, uint32_t series) {
    tf::SeriesInstance s;
    // The sharing series carry a value of their own, 9.0, so a reader that ignored the share would
    // be noticed by its result.
    s.values = tf::Array(ID_PHYS_TYPE_REAL8, {9.0});
    s.shareChannelIdx = tf::Uns4(channel);
    s.shareSeriesIdx = tf::Uns4(series);
    return s;
  };
  tf::ChannelInstance first;
  tf::SeriesInstance plain;
  plain.values = tf::Array(ID_PHYS_TYPE_INTEGER2, {5, 6, 7});
  first.series = {plain};
  tf::ChannelInstance second;
  second.defnIdx = 1u;
  // Of these four only the last reaches real values. With series (0, 0) that makes 2 series of 3
  // values, the 6 expected in the table below.
  second.series = {share(1, 0), share(9, 0), share(1, 3), share(0, 0)};
  tf::Observation o;
  o.channels = {first, second};
  tf::FileLayout layout;
  // The container goes in front of these two, so the observation is record 2 here, and record 3 in
  // the layouts with three records.
  layout.records = {tf::DataSourceRecord(source), tf::ObservationRecord(o)};
  return layout;
}

tf::FileLayout DefnIdxFile(uint32_t defnIdx) {
  // The file defines one channel, so index 0 is the only valid one; the observation is rebuilt
  // with the index under test.
  tf::FileLayout layout =
      tf::OneSeriesFile(tf::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0}));
  tf::ChannelInstance channel;
  channel.defnIdx = defnIdx;
  tf::SeriesInstance series;
  series.values = tf::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0});
  channel.series.push_back(series);
  tf::Observation o;
  o.channels.push_back(channel);
  layout.records[2] = tf::ObservationRecord(o);
  return layout;
}

struct LayoutCase {
  const char* what;
  tf::FileLayout layout;
  int record;  // the observation
  Outcome expected;
  // Series (0, 0) of the observation; nullopt when it gives no array.
  std::optional<std::vector<double>> firstSeries;
};

TEST(HostileFiles, OddStructuresGiveDefinedResults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An increment array is a pair count followed by pairs of point count and step. {1, 2.9, 1.5} is
  // one pair: 2.9 truncates to 2 points, giving 0.0 and 1.5. In {2, -5, 1.0, 3, 1.0} the counts
  // add up to -2, so there is no array. Twice 2147483647 is 2^32 - 2, which would wrap to -2 in 32
  // bits. {5, 2, 1.0} claims five pairs but stores one, which gives 0.0 and 1.0. The definition
  // indexes 2^31 and 2^32 - 1 would be negative as signed 32-bit numbers.
  const LayoutCase kCases[] = {
      {"collections nested 200 deep: cut at the depth limit",
       NestedFile(200),
       3,
       {1, 4, 1, 3, 5},
       std::vector<double>{120.0 / 14400.0 * 100.0, 120.0 / 14400.0 * -200.0}},
      {"increment count NaN",
       IncrementFile({1, nan, 1.0}),
       3,
       {1, 4, 1, 0, 0},
       std::nullopt},
      {"increment count negative",
       IncrementFile({1, -5, 1.0}),
       3,
       {1, 4, 1, 0, 0},
       std::nullopt},
      {"increment counts adding up to a negative sum",
       IncrementFile({2, -5, 1.0, 3, 1.0}),
       3,
       {1, 4, 1, 0, 0},
       std::nullopt},
      {"increment count 1e300: beyond any array",
       IncrementFile({1, 1e300, 1}),
       3,
       {1, 4, 1, 0, 0},
       std::nullopt},
      {"increment count 2^31 - 1 twice: the sum does not wrap",
       IncrementFile({2, 2147483647.0, 1, 2147483647.0, 1}),
       3,
       {1, 4, 1, 0, 0},
       std::nullopt},
      // The first fuzz finding: storage method bits from a damaged body,
      // and a BOOLEAN4 point count that claimed 1.9 GB.
      {"increment count 236912638 in BOOLEAN4 under method 0xB48D858E",
       OneSeriesOfMethod(0xB48D858Eu, tf::Array(ID_PHYS_TYPE_BOOLEAN4,
                                                {1, 236912638, -131072})),
       3,
       {1, 4, 1, 0, 0},
       std::nullopt},
      {"increment count fractional: truncated",
       IncrementFile({1, 2.9, 1.5}),
       3,
       {1, 4, 1, 1, 2},
       std::vector<double>{0.0, 1.5}},
      {"increment pair count NaN: points counted, none written",
       IncrementFile({nan, 3, 1.0}),
       3,
       {1, 4, 1, 1, 3},
       std::vector<double>{0.0, 0.0, 0.0}},
      {"increment pair count past the pairs stored",
       IncrementFile({5, 2, 1.0}),
       3,
       {1, 4, 1, 1, 2},
       std::vector<double>{0.0, 1.0}},
      {"increment with a NaN step",
       IncrementFile({1, 2, nan}),
       3,
       {1, 4, 1, 1, 2},
       std::nullopt},
      {"shares of itself, of a missing channel, of a share",
       SharesFile(),
       2,
       {1, 3, 1, 2, 6},
       std::vector<double>{5.0, 6.0, 7.0}},
      {"channel definition index 2^32 - 1",
       DefnIdxFile(0xFFFFFFFFu),
       3,
       {1, 4, 1, 0, 0},
       std::nullopt},
      {"channel definition index 2^31",
       DefnIdxFile(0x80000000u),
       3,
       {1, 4, 1, 0, 0},
       std::nullopt},
      {"channel definition index past the definitions",
       DefnIdxFile(1),
       3,
       {1, 4, 1, 0, 0},
       std::nullopt},
  };
  for (bool compressed : {false, true}) {
    for (const LayoutCase& c : kCases) {
      tf::FileLayout layout = c.layout;
      if (compressed) layout.container = tf::ZlibContainer();
      BuiltFile file = BuiltOrFail(layout);
      const std::string what =
          std::string(c.what) + (compressed ? " (compressed)" : "");
      EXPECT_EQ(OpenAndRead(file.bytes), c.expected) << what;
      // An empty firstSeries with no series decoded means that the series must give no array. With
      // series decoded, as for the NaN step, it means not compared: NaN is unequal to itself, so
      // two vectors holding it at the same place would still differ.
      if (c.firstSeries || c.expected.series == 0) {
        EXPECT_EQ(SeriesOf(file.bytes, c.record, 0, 0), c.firstSeries) << what;
      }
    }
  }
}

// Series (1, 2) shares (1, 3), which itself shares (0, 0). The second hop is refused, so (1, 2)
// gives no array, and not the 9.0 it stores either, while (1, 3) gives the source's values.
TEST(HostileFiles, ShareOfAShareIsFollowedOnce) {
  BuiltFile file = BuiltOrFail(SharesFile());
  const std::vector<double> source{5.0, 6.0, 7.0};
  EXPECT_EQ(SeriesOf(file.bytes, 2, 1, 0), std::nullopt);  // itself
  EXPECT_EQ(SeriesOf(file.bytes, 2, 1, 1), std::nullopt);  // no channel 9
  EXPECT_EQ(SeriesOf(file.bytes, 2, 1, 2), std::nullopt);  // a share
  EXPECT_EQ(SeriesOf(file.bytes, 2, 1, 3), source);
}

TEST(HostileFiles, CollectionLinkedToItsOwnBlockEndsAtTheLimits) {
  // A collection whose four children all link back to its own block: the
  // nesting limit bounds the depth and the parse budget the fan-out.
  tf::Node loop = tf::Collection(
      tagCharactDisturbDirection,
      std::vector<tf::Node>(4, tf::Collection(tagCharactDuration, {})));
  tf::FileLayout layout = tf::StandardSampleLayout();
  tf::Observation o = tf::StandardObservation();
  o.extra.push_back(loop);
  layout.records[2] = tf::ObservationRecord(o);
  for (bool deflated : {false, true}) {
    if (deflated) {
      layout.container = tf::ZlibContainer();
      // Bodies stay plain until the links are patched below; tf::Deflated compresses them
      // afterwards.
      layout.compressBodies = false;
    }
    BuiltFile file = BuiltOrFail(layout);
    const size_t outer =
        tf::EntryAt(file, kObservation, {{tagCharactDisturbDirection}});
    const uint32_t block = tf::WordAt(file, outer + tf::kEntryLinkWord);
    // Each child becomes a collection whose content is the block it stands in, so the entries grow
    // fourfold per level: 10 levels already make 4^10 = 1,048,576. A patched child does not
    // disturb the search for the next one, which follows only the outer entry's link.
    for (int child = 0; child < 4; ++child) {
      const size_t entry = tf::EntryAt(
          file, kObservation,
          {{tagCharactDisturbDirection}, {tagCharactDuration, child}});
      tf::PutWord(file, entry + tf::kEntryLinkWord, block);
    }
    if (deflated) file = tf::Deflated(file);
    // The looping collection is given up without costing the series and values beside it.
    EXPECT_EQ(OpenAndRead(file.bytes), kIntact) << deflated;
  }
}

}  // namespace
}  // namespace corvalt
