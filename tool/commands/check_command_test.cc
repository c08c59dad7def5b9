// corvalt check: every problem with its record and offset, both checksum
// rules recognised, exit status 1 only when a problem was found.
#include <gtest/gtest.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/coding.h"
#include "storage/read_budget.h"
#include "testing/file_builder.h"
#include "testing/hostile_inputs.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Gives four uncompressed records, which the tests address by number: 0 the container, 1 the data
// source, 2 the monitor settings, 3 the observation.
testfile::FileLayout PlainFile() {
  return testfile::OneSeriesFile(
      testfile::Array(ID_PHYS_TYPE_INTEGER2, {100, -200, 300}));
}

// The same four records with a container that declares zlib, so record numbers mean the same in
// both files.
testfile::FileLayout ZlibFile() {
  testfile::FileLayout layout = PlainFile();
  layout.container = testfile::ZlibContainer();
  return layout;
}

struct Checked {
  RunResult run;
  std::string path;
};

// extra goes after the file name, as in "check FILE --json". The write is checked with EXPECT
// because ASSERT cannot be used in a function that returns a value.
Checked CheckBytes(const std::vector<uint8_t>& bytes,
                   const std::vector<std::string>& extra = {}) {
  testfile::TempFile file("check.pqd");
  EXPECT_TRUE(testfile::WriteBytes(file.path(), bytes));
  std::vector<std::string> args = {"check", file.path()};
  args.insert(args.end(), extra.begin(), extra.end());
  return {RunTool(args), file.path()};
}

// The offset counts from the start of the record's header, not of its body, so the kHeader
// constants can be passed as they are.
uint32_t BodyField(const testfile::BuiltFile& f, int record, int offset) {
  return DecodeFixed32(
      &f.bytes[size_t(f.recordOffsets[size_t(record)]) + size_t(offset)]);
}

TEST(CheckCommand, PassesTheSampleWithAdlerChecksums) {
  const RunResult run = RunTool({"check", kSample});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(HasLine(run.out, "no problems found")) << run.out;
  // This line has no ", zlib" while the observation's below has it: in the same file the container
  // is stored plain and the observation compressed.
  EXPECT_TRUE(HasLine(run.out,
                      "  record 0 at 0: tagContainer, checksum Adler-32 of "
                      "the stored bytes"))
      << run.out;
  EXPECT_NE(run.out.find("tagRecObservation, zlib, checksum Adler-32 of the "
                         "stored bytes"),
            std::string::npos);
}

TEST(CheckCommand, RecognisesBothChecksumRulesAndAMissingOne) {
  testfile::BuiltFile built = testfile::Build(PlainFile());
  ASSERT_TRUE(built.ok);
  // Record 1: the CRC-32 of its (uncompressed) body; record 2: none.
  const size_t body = size_t(built.recordOffsets[1]) + kRecordHeaderSize;
  const uint32_t bodySize = BodyField(built, 1, kHeaderBodySizeOffset);
  // The CRC-32 rule covers the decoded body. This file is uncompressed, so the stored bytes are
  // the decoded ones and can be summed straight from the file; with ZlibFile this would give the
  // wrong sum.
  const uint32_t crc = uint32_t(crc32(0, &built.bytes[body], uInt(bodySize)));
  testfile::SetHeaderField(built, 1, kHeaderChecksumOffset, crc);
  // Zero stands for a checksum that was not given. It is reported as such and does not count as a
  // problem, so the status stays 0.
  testfile::SetHeaderField(built, 2, kHeaderChecksumOffset, 0);
  const Checked c = CheckBytes(built.bytes);
  EXPECT_EQ(c.run.status, 0) << c.run.out;
  EXPECT_NE(
      c.run.out.find("record 1 at " + std::to_string(built.recordOffsets[1]) +
                     ": tagRecDataSource, checksum CRC-32 of the "
                     "decoded body"),
      std::string::npos)
      << c.run.out;
  EXPECT_NE(c.run.out.find("tagRecMonitorSettings, checksum not given (0)"),
            std::string::npos);
  // Record 3 was left alone and keeps the checksum it was built with, so one run shows three
  // different verdicts.
  EXPECT_NE(c.run.out.find("tagRecObservation, checksum Adler-32 of the "
                           "stored bytes"),
            std::string::npos);
}

TEST(CheckCommand, ReportsAChecksumThatMatchesNeitherRule) {
  testfile::BuiltFile built = testfile::Build(ZlibFile());
  ASSERT_TRUE(built.ok);
  // Only the header field changes, so the body still inflates. That is why exactly one problem is
  // expected at the end.
  testfile::SetHeaderField(built, 3, kHeaderChecksumOffset, 0x12345678);
  const Checked c = CheckBytes(built.bytes);
  EXPECT_EQ(c.run.status, 1);
  // The text stops at "(0x" because the true sum depends on the compressed bytes.
  EXPECT_NE(c.run.out.find("problem: record 3 at offset " +
                           std::to_string(built.recordOffsets[3]) +
                           ": checksum 0x12345678 matches neither the "
                           "Adler-32 of the stored bytes (0x"),
            std::string::npos)
      << c.run.out;
  EXPECT_TRUE(HasLine(c.run.out, "1 problem found")) << c.run.out;
}

TEST(CheckCommand, ReportsDamageAndGoesOnWhereTheChainAllows) {
  struct Case {
    const char* what;
    int record;
    int field;
    // The new field value from the built file: its size and record offsets.
    uint32_t (*value)(const testfile::BuiltFile&);
    std::string expected;  // a part of the problem line
    bool walksOn;          // the later records are still checked
  };
  // The first three cases damage a size and leave the link to the next record whole, so the walk
  // still gets to record 3. The last three damage the link itself. The negative size relies on the
  // field being signed: uint32_t(-5) is stored as 0xfffffffb and read back as -5.
  const Case kCases[] = {
      {"body past the end", 2, kHeaderBodySizeOffset,
       [](const testfile::BuiltFile& f) { return uint32_t(f.bytes.size()); },
       "runs past the end of the file", true},
      {"negative body size", 1, kHeaderBodySizeOffset,
       [](const testfile::BuiltFile&) { return uint32_t(-5); },
       "negative body size -5", true},
      {"header size below 64", 1, kHeaderHeaderSizeOffset,
       [](const testfile::BuiltFile&) { return uint32_t(10); },
       "header size 10 is smaller than the header (64 bytes)", true},
      {"link past the end", 2, kHeaderNextPositionOffset,
       [](const testfile::BuiltFile& f) {
         return uint32_t(f.bytes.size() + 64);
       },
       "lies outside the file", false},
      {"link that repeats", 3, kHeaderNextPositionOffset,
       [](const testfile::BuiltFile& f) {
         // Exactly the start of record 1, which is how this case comes to be a repeat and not just
         // a link that points back.
         return uint32_t(f.recordOffsets[1]);
       },
       "repeats a record already walked", false},
      {"link that points back", 2, kHeaderNextPositionOffset,
       [](const testfile::BuiltFile& f) {
         // 8 bytes into record 1, where no record starts. The target is therefore not one already
         // walked, and the link is reported for its direction.
         return uint32_t(f.recordOffsets[1] + 8);
       },
       "points back, before this record", false},
  };
  for (const Case& c : kCases) {
    // Built anew for each case, so that the damage of one does not carry over into the next.
    testfile::BuiltFile built = testfile::Build(PlainFile());
    ASSERT_TRUE(built.ok);
    testfile::SetHeaderField(built, c.record, c.field, c.value(built));
    const Checked checked = CheckBytes(built.bytes);
    EXPECT_EQ(checked.run.status, 1) << c.what;
    EXPECT_NE(checked.run.out.find("problem: record " +
                                   std::to_string(c.record) + " at offset "),
              std::string::npos)
        << c.what << "\n"
        << checked.run.out;
    EXPECT_NE(checked.run.out.find(c.expected), std::string::npos)
        << c.what << "\n"
        << checked.run.out;
    if (c.walksOn) {
      // The two leading spaces matter: they match the line that lists the record, while a problem
      // line has a single space before "record" and would not show that the walk got there.
      EXPECT_NE(checked.run.out.find("  record 3 at "), std::string::npos)
          << c.what << "\n"
          << checked.run.out;
    }
  }
}

TEST(CheckCommand, ReportsABodyThatDoesNotInflate) {
  testfile::BuiltFile built = testfile::Build(ZlibFile());
  ASSERT_TRUE(built.ok);
  // Cut the compressed body of the observation short by half.
  const uint32_t size = BodyField(built, 3, kHeaderBodySizeOffset);
  // The stored bytes stay where they are and only the stated size shrinks, so the check hands the
  // inflater the first half of a sound stream.
  testfile::SetHeaderField(built, 3, kHeaderBodySizeOffset, size / 2);
  const Checked c = CheckBytes(built.bytes);
  EXPECT_EQ(c.run.status, 1);
  // The offset is that of the body, 64 bytes after the record's start, because the header is that
  // long. A checksum problem is placed at the record's start instead.
  EXPECT_NE(c.run.out.find("problem: record 3 at offset " +
                           std::to_string(built.recordOffsets[3] + 64) +
                           ": the body does not inflate completely: the "
                           "compressed stream ends early"),
            std::string::npos)
      << c.run.out;
}

// Two bodies that inflate to 40 MiB each, more than the file's allowance
// together: the check cuts the second where the reader does.
TEST(CheckCommand, CutsBodiesWhereTheReadersBudgetCutsThem) {
  // 40 MiB is 41943040 bytes. The cast comes before the shift, so the shift is done in 64 bits.
  const int64_t kBody = int64_t(40) << 20;
  const std::vector<uint8_t> bytes =
      testfile::BuildHostile(testfile::HostileKind::kInflatingBodies, 2, kBody);
  // A precondition of the test: the file's size times the rate per byte must stay below the fixed
  // minimum. If the built file grew past that, the limit met below would be a different one.
  ASSERT_LT(int64_t(bytes.size()) * kInflatedBytesPerFileByte,
            kMinInflatedBytes);
  const Checked c = CheckBytes(bytes);
  EXPECT_EQ(c.run.status, 1);
  const std::vector<std::string> lines = Lines(c.run.out);
  int cut = 0;
  for (const std::string& line : lines) {
    if (line.find("does not inflate completely: the body inflates beyond") !=
        std::string::npos) {
      // Record 4 holds the second of the two bodies; the first one still fits and must not be
      // reported.
      EXPECT_EQ(line.rfind("problem: record 4 at", 0), 0u) << line;
      ++cut;
    }
  }
  // A limit applied to each body by itself would treat two equal bodies alike and give none or
  // two. Exactly one shows that they draw on a shared allowance.
  EXPECT_EQ(cut, 1) << c.run.out;
}

TEST(CheckCommand, ReportsAnEntryThatPointsOutsideTheBody) {
  testfile::BuiltFile built = testfile::Build(PlainFile());
  ASSERT_TRUE(built.ok);
  // The link of the data source's first entry, 4 + 20 bytes into its body.
  const size_t body = size_t(built.recordOffsets[1]) + kRecordHeaderSize;
  // Hexadecimal 7fff0000 is the 2147418112 in the expected message: positive as a signed number,
  // but far beyond the body's end.
  EncodeFixed32(&built.bytes[body + 4 + 20], 0x7fff0000);
  const Checked c = CheckBytes(built.bytes);
  EXPECT_EQ(c.run.status, 1);
  // The problem is placed at the start of the entry, 4 bytes into the body, and not at the link
  // field 20 bytes further on. It is given twice, counted from the start of the file and from the
  // start of the body.
  EXPECT_NE(
      c.run.out.find("problem: record 1 at offset " + std::to_string(body + 4) +
                     ": body offset 4: entry 0 of the collection at "
                     "body offset 0 links to offset 2147418112, "
                     "outside the body"),
      std::string::npos)
      << c.run.out;
}

TEST(CheckCommand, ReportsChannelsAndSeriesThatDoNotResolve) {
  testfile::FileLayout layout = PlainFile();
  testfile::Observation observation;
  testfile::ChannelInstance unresolved;
  unresolved.defnIdx = 4u;  // the data source defines one channel
  testfile::ChannelInstance resolved;
  testfile::SeriesInstance values;
  values.values = testfile::Array(ID_PHYS_TYPE_REAL8, {1.0});
  resolved.series = {values, values};  // series 1 has no definition
  observation.channels = {unresolved, resolved};
  // Index 2 here is record 3 of the built file, because the layout keeps the container apart from
  // its records.
  layout.records[2] = testfile::ObservationRecord(observation);
  testfile::BuiltFile built = testfile::Build(layout);
  ASSERT_TRUE(built.ok);
  const Checked c = CheckBytes(built.bytes, {"--json"});
  EXPECT_EQ(c.run.status, 1);
  const nlohmann::json doc = nlohmann::json::parse(c.run.out);
  EXPECT_EQ(doc.at("ok"), false);
  EXPECT_EQ(doc.at("observations"), 1);
  // One problem for each planted fault: the first series of the second channel resolves and must
  // not be reported.
  ASSERT_EQ(doc.at("problems").size(), 2u) << c.run.out;
  EXPECT_EQ(doc.at("problems").at(0).at("record"), 3);
  // Faults in what an observation means are placed at the start of its record; the message tells
  // the channel and series.
  EXPECT_EQ(doc.at("problems").at(0).at("offset"), built.recordOffsets[3]);
  EXPECT_EQ(doc.at("problems").at(0).at("message"),
            "observation 0: channel 0 does not resolve to a channel "
            "definition (index 4 of 1 definitions)");
  EXPECT_EQ(doc.at("problems").at(1).at("message"),
            "observation 0: channel 1 series 1 has no series definition");
  EXPECT_EQ(doc.at("records").size(), 4u);
  // The four records all keep a matching checksum: a channel that does not resolve changes nothing
  // in the verdict on the bytes.
  EXPECT_EQ(doc.at("checksums").at("adler32-stored"), 4);
}

TEST(CheckCommand, ReportsUnsupportedCompressionAndStillWalksTheChain) {
  testfile::FileLayout layout = PlainFile();
  layout.container->style = uint32_t(ID_COMP_STYLE_RECORDLEVEL);
  layout.container->algorithm = uint32_t(ID_COMP_ALG_PKZIPCL);
  layout.compressBodies = true;
  testfile::BuiltFile built = testfile::Build(layout);
  ASSERT_TRUE(built.ok);
  const Checked c = CheckBytes(built.bytes);
  EXPECT_EQ(c.run.status, 1);
  // Charged to record 0, since the container is what declares the algorithm. The count of one
  // below means that the unreadable bodies are not reported again one by one.
  EXPECT_TRUE(HasLine(c.run.out,
                      "problem: record 0 at offset 0: unsupported compression "
                      "algorithm ID_COMP_ALG_PKZIPCL"))
      << c.run.out;
  EXPECT_TRUE(HasLine(c.run.out, "1 problem found")) << c.run.out;
  // The links lie in the record headers, so the walk can go on to the last record without decoding
  // a body.
  EXPECT_NE(c.run.out.find("  record 3 at "), std::string::npos);
}

TEST(CheckCommand, ReportsAFileThatIsNotPqdif) {
  // 100 bytes are more than a 64-byte header, so it is the signature that fails and not the
  // length. Here the cause is a problem line in the report, where other subcommands put it on
  // standard error.
  const Checked c = CheckBytes(std::vector<uint8_t>(100, 'x'));
  EXPECT_EQ(c.run.status, 1);
  EXPECT_TRUE(HasLine(c.run.out,
                      "problem: record 0 at offset 0: not a PQDIF file (no "
                      "record signature at offset 0)"))
      << c.run.out;
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
