// The integrity report in words, as every front end shows it.
#include "reader/integrity_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/file_reader.h"
#include "storage/read_budget.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/hostile_inputs.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace reader {
namespace {

namespace tf = testfile;

// The sample's first observation, whose body the tests damage.
constexpr int kSagRecord = 3;

// Checks the exact wording of the integrity report on sample files with known damage.
// TextsAfterReading opens an image, requests its observations and gathers the walk's text and the
// records' losses in one value that can be compared whole. Tests on series expansion and on the
// joined line keep the reader open instead, because they need its state between calls. Expected
// numbers are computed from the built file, so they follow the sample when it changes.
struct Texts {
  std::string walk;
  std::vector<std::string> losses;  // "record: text"
};

// The texts of the image once every observation was read.
Texts TextsAfterReading(const std::vector<uint8_t>& bytes) {
  EXPECT_GT(bytes.size(), 0u);
  std::unique_ptr<FileReader> file =
      FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  for (int index : file->ObservationRecords()) {
    // The observation is released at once; the reader keeps what it learned about the body for the
    // report below.
    file->RequestObservation(index);
  }
  Texts texts{WalkFailureText(*file), {}};
  // The losses own their strings, so the report, a temporary, may go as soon as the list is made.
  for (const RecordLoss& loss : RecordLosses(*file, file->CheckIntegrity())) {
    texts.losses.push_back(std::to_string(loss.record) + ": " + loss.text);
  }
  return texts;
}

TEST(IntegrityText, ASoundFileHasNoText) {
  for (bool compressed : {false, true}) {
    const Texts texts =
        TextsAfterReading(tf::StandardSampleFile(compressed).bytes);
    EXPECT_EQ(texts.walk, "");
    EXPECT_TRUE(texts.losses.empty());
  }
}

TEST(IntegrityText, TheBrokenChainNamesTheLinkAndWhereItLeads) {
  tf::BuiltFile file = tf::StandardSampleFile(false);
  // Kept in a variable because the expected text must name the very offset that was written.
  const uint32_t past = uint32_t(file.bytes.size() + 100);
  tf::PutWord(file, file.recordOffsets[1] + kHeaderNextPositionOffset, past);
  tf::BuiltFile loop = tf::StandardSampleFile(false);
  // Record 1 links to itself. A valid header does lie there, so only the comparison with the
  // listed positions tells this circle from a dead link.
  tf::PutWord(loop, loop.recordOffsets[1] + kHeaderNextPositionOffset,
              uint32_t(loop.recordOffsets[1]));
  EXPECT_EQ(TextsAfterReading(file.bytes).walk,
            "record chain broken at record 2: record 1 links to offset " +
                std::to_string(past) + ", where no record header lies");
  EXPECT_EQ(TextsAfterReading(loop.bytes).walk,
            "record chain broken at record 2: record 1 links to offset " +
                std::to_string(loop.recordOffsets[1]) +
                ", the header of record 1 again");
}

TEST(IntegrityText, EachRecordsLossesInRecordOrder) {
  tf::BuiltFile cut = tf::StandardSampleFile(false);
  // Taken before the cut, as the text names the stored size beside the bytes left. A body of 200
  // bytes would read "192 of 200".
  const int32_t bodySize = tf::BodyLength(cut, kSagRecord);
  cut.bytes.resize(cut.bytes.size() - 8);

  tf::BuiltFile zlib = tf::StandardSampleFile(true);
  std::vector<uint8_t> body = tf::StoredBody(zlib, kSagRecord);
  body.resize(body.size() / 2);
  const tf::BuiltFile inflateCut = tf::WithBody(zlib, kSagRecord, body);

  tf::BuiltFile dropped = tf::StandardSampleFile(false);
  const size_t entry = tf::EntryAt(dropped, kSagRecord,
                                   {{tagChannelInstances, 0},
                                    {tagOneChannelInst, 0},
                                    {tagSeriesInstances, 0},
                                    {tagOneSeriesInstance, 0},
                                    {tagSeriesValues, 0}});
  tf::PutWord(dropped, tf::LinkedItem(dropped, kSagRecord, entry), 0xffffffff);
  // The edit changes the body's bytes, and the list is compared exactly below: a stale checksum
  // would add a second loss to the dropped vector.
  tf::Reseal(dropped, kSagRecord);

  // The cut body runs past the end, and its parse stops short.
  const Texts cutTexts = TextsAfterReading(cut.bytes);
  EXPECT_EQ(cutTexts.walk, "");
  // One damage gives two losses in one text, the missing bytes before the parse that they stopped,
  // with "collection" in the singular.
  EXPECT_EQ(
      cutTexts.losses,
      std::vector<std::string>{
          "3: the body runs past the end of the file (" +
          std::to_string(bodySize - 8) + " of " + std::to_string(bodySize) +
          " bytes present), 1 collection read only in part"});
  const Texts inflateTexts = TextsAfterReading(inflateCut.bytes);
  ASSERT_EQ(inflateTexts.losses.size(), 1u);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // these words. The rest depends on how far the inflating got.
  EXPECT_EQ(inflateTexts.losses[0].rfind(
                "3: the body does not inflate to its end (", 0),
            0u)
      << inflateTexts.losses[0];
  EXPECT_EQ(TextsAfterReading(dropped.bytes).losses,
            std::vector<std::string>{"3: 1 vector dropped"});
}

TEST(IntegrityText, SeriesRefusedExpansionAreALossOfTheFile) {
  // Four series that would each expand to half of kMinExpandedValues: two of them use it up, which
  // leaves two to be refused.
  const std::vector<uint8_t> bytes = tf::BuildHostile(
      tf::HostileKind::kHugeIncrements, 4, kMinExpandedValues / 2);
  std::unique_ptr<FileReader> file =
      FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  // In this file the observation is record 2, not the sample's record 3.
  std::unique_ptr<ObservationReader> observation = file->RequestObservation(2);
  ASSERT_NE(observation, nullptr);
  // Reading the body expands nothing yet, so the report has no refusal at this point.
  EXPECT_TRUE(FileLosses(file->CheckIntegrity()).empty());
  // The results are dropped, since asking for the values is what makes the reader expand or refuse
  // them.
  for (int s = 0; s < 4; ++s) observation->Values(0, s);
  const Integrity integrity = file->CheckIntegrity();
  EXPECT_TRUE(RecordLosses(*file, integrity).empty());
  EXPECT_EQ(FileLosses(integrity),
            std::vector<std::string>{
                "2 increment-coded series not expanded (the file's series "
                "would expand to more values than the file allows)"});
  // A single loss of the file stands in the line as it is, without a record number or separator.
  EXPECT_EQ(LossLine(*file, integrity), FileLosses(integrity)[0]);
}

TEST(IntegrityText, TheLossLineNamesEachRecordThenTheFile) {
  tf::BuiltFile sound = tf::StandardSampleFile(false);
  tf::BuiltFile cut = tf::StandardSampleFile(false);
  cut.bytes.resize(cut.bytes.size() - 8);
  for (const tf::BuiltFile* built : {&sound, &cut}) {
    std::unique_ptr<FileReader> file = FileReader::OpenMemory(
        built->bytes.data(), int32_t(built->bytes.size()));
    file->RequestObservation(kSagRecord);
    const Integrity integrity = file->CheckIntegrity();
    std::string expected;
    for (const RecordLoss& loss : RecordLosses(*file, integrity)) {
      // No "; " is added between records, which fits because at most one record of these files has
      // a loss.
      expected += "record " + std::to_string(loss.record) + ": " + loss.text;
    }
    EXPECT_EQ(LossLine(*file, integrity), expected);
    // The address tells which of the two files this round reads. Without this check, two empty
    // texts would pass as equal for the cut file as well.
    EXPECT_EQ(expected.empty(), built == &sound);
  }
}

}  // namespace
}  // namespace reader
}  // namespace corvalt
