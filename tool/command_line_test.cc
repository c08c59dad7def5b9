// The command line of corvalt: usage errors exit 2, failures exit 1 with
// one line on standard error naming the file and the cause, for every
// subcommand alike.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Every subcommand's arguments for a file, the file name left to fill in.
std::vector<std::vector<std::string>> EverySubcommand(const std::string& file) {
  // check is left out and added by the tests where it fits. It reports a file that is not PQDIF as
  // a problem on standard output, which ExpectFailsNaming does not allow.
  return {{"info", file},      {"info", "--json", file},
          {"show", file, "0"}, {"export", file, "0"},
          {"dump", file},      {"export", file, "0", "--format", "json"}};
}

// Each command exits with status 1, prints nothing on standard output and
// names the file and the cause on standard error.
void ExpectFailsNaming(const std::vector<std::vector<std::string>>& commands,
                       const std::string& file, const std::string& cause) {
  // Standard error is compared whole, so a second line or a missing newline fails as well. The
  // first argument labels the failure, which is why no command may be empty here.
  for (const std::vector<std::string>& args : commands) {
    const RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_TRUE(run.out.empty()) << args[0];
    EXPECT_EQ(run.err, "corvalt: " + file + ": " + cause + "\n") << args[0];
  }
}

TEST(CommandLine, UsageErrorsExitWithStatus2) {
  // The cases go from no argument at all, through missing and malformed operands, to options that
  // do not go together. Negative numbers are among them because a leading dash could also be read
  // as an option; either way the status has to be 2 and nothing may be printed as data.
  const std::vector<std::vector<std::string>> kCases = {
      {},
      {"frobnicate"},
      {"info"},
      {"show", kSample},
      {"show", kSample, "-1"},
      {"show", kSample, "zero"},
      {"export", kSample, "0", "--format", "xml"},
      {"export", kSample, "0", "--channel", "-2"},
      {"info", kSample, "--epoch", "1970-01-01"},
      {"dump", kSample, "--record", "x"},
      {"info", kSample, "--no-such-option"},
      {"export", kSample, "--timeline", "--format", "json"},
  };
  for (const std::vector<std::string>& args : kCases) {
    const RunResult run = RunTool(args);
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(run.status, 2) << shown << run.err;
    EXPECT_TRUE(run.out.empty()) << shown;
    EXPECT_FALSE(run.err.empty()) << shown;
  }
}

TEST(CommandLine, HelpOnEverySubcommandExitsWith0) {
  // Help that was asked for is a success and goes to standard output, while a usage error leaves
  // standard output empty and ends with 2.
  for (const char* command :
       {"info", "show", "export", "events", "summary", "dump", "check"}) {
    const RunResult run = RunTool({command, "--help"});
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_NE(run.out.find("FILE"), std::string::npos) << command;
  }
  const RunResult top = RunTool({"--help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("export"), std::string::npos);
  const RunResult version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("corvalt-native-bridge/1.0"), std::string::npos);
}

TEST(CommandLine, MissingFileIsOneLineNamingFileAndCause) {
  const std::string missing = "/nonexistent-dir/missing.pqd";
  std::vector<std::vector<std::string>> cases = EverySubcommand(missing);
  // check fits in here because the open fails before it has anything to report, so its standard
  // output stays empty like that of the others.
  cases.push_back({"check", missing});
  ExpectFailsNaming(cases, missing, "cannot open: No such file or directory");
}

TEST(CommandLine, PathThatIsNoRegularFileIsNamed) {
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char dir[] = "/tmp/corvalt-dir-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::vector<std::vector<std::string>> cases = EverySubcommand(dir);
  cases.push_back({"check", dir});
  ExpectFailsNaming(cases, dir, "is a directory");
  // The directory can go now: ExpectFailsNaming has already run its commands, and the cases are
  // filled anew below.
  rmdir(dir);
  // The device can be opened and reads as empty. Without a test of the file's kind it would be
  // reported as an empty file, which is a different cause.
  cases = EverySubcommand("/dev/null");
  cases.push_back({"check", "/dev/null"});
  ExpectFailsNaming(cases, "/dev/null", "not a regular file");
}

TEST(CommandLine, FileThatIsNotPqdifIsNamed) {
  struct Case {
    std::string bytes;
    std::string cause;
  };
  // An empty file gets a cause of its own. The other two share one: 200 bytes are enough for a
  // 64-byte record header and 5 are not, yet both are told that the signature is missing.
  const Case kCases[] = {
      {"", "not a PQDIF file (the file is empty)"},
      {std::string(200, 'x'),
       "not a PQDIF file (no record signature at offset 0)"},
      {"short", "not a PQDIF file (no record signature at offset 0)"},
  };
  for (const Case& c : kCases) {
    testfile::TempFile file("not-pqdif.txt");
    ASSERT_TRUE(testfile::WriteBytes(
        file.path(), std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())));
    ExpectFailsNaming(EverySubcommand(file.path()), file.path(), c.cause);
  }
}

TEST(CommandLine, UnsupportedCompressionIsNamed) {
  struct Case {
    uint32_t style;
    uint32_t algorithm;
    std::string cause;
  };
  // The first two differ in how the algorithm is shown: by its name where it has one, else by its
  // number, as with 7. In the third the algorithm is one that is read, so the style alone must be
  // the cause.
  const Case kCases[] = {
      {ID_COMP_STYLE_RECORDLEVEL, ID_COMP_ALG_PKZIPCL,
       "unsupported compression algorithm ID_COMP_ALG_PKZIPCL (only "
       "ID_COMP_ALG_NONE and ID_COMP_ALG_ZLIB are read)"},
      {ID_COMP_STYLE_RECORDLEVEL, 7,
       "unsupported compression algorithm 7 (only ID_COMP_ALG_NONE and "
       "ID_COMP_ALG_ZLIB are read)"},
      {ID_COMP_STYLE_TOTALFILE, ID_COMP_ALG_ZLIB,
       "unsupported compression style ID_COMP_STYLE_TOTALFILE (whole-file "
       "compression)"},
  };
  for (const Case& c : kCases) {
    testfile::FileLayout layout = testfile::OneSeriesFile(
        testfile::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0}));
    layout.container->style = c.style;
    layout.container->algorithm = c.algorithm;
    // The bodies stay as they are while the container claims compression, so the refusal has to
    // come from the container's two fields and not from a body that fails to decode.
    layout.compressBodies = false;
    testfile::TempFile file("compressed.pqd");
    ASSERT_TRUE(testfile::WriteFile(layout, file.path()));
    ExpectFailsNaming(EverySubcommand(file.path()), file.path(), c.cause);
  }
}

TEST(CommandLine, ObservationNumberOutOfRangeSaysWhatIsExpected) {
  // `export` takes a last argument that is no number for a file name.
  for (const char* command : {"show", "export"}) {
    // The sample has observations 0 and 1, so 2 is the first number past the end. A negative
    // number and a word get the same message, with the argument repeated as it was typed.
    for (const char* number : {"2", "-1", "zero"}) {
      if (std::string(command) == "export" && number[0] == 'z') continue;
      const RunResult run = RunTool({command, kSample, number});
      EXPECT_EQ(run.status, 2) << command << " " << number;
      EXPECT_TRUE(run.out.empty()) << command;
      EXPECT_EQ(run.err, "corvalt: " + kSample +
                             ": OBS must be an observation number 0..1, got " +
                             number + "\n")
          << command;
    }
  }
}

// Of several files, the one that has no such observation is named.
TEST(CommandLine, ObservationNumberOutOfRangeNamesTheFileOfSeveral) {
  testfile::TempFile one("one.pqd");
  ASSERT_TRUE(testfile::WriteFile(
      testfile::OneSeriesFile(testfile::Array(ID_PHYS_TYPE_REAL8, {1.0})),
      one.path()));
  // Observation 1 exists in the sample but not in one.pqd, whose range is 0..0. A message that
  // named the first file, or gave the sample's range 0..1, would fail below.
  const RunResult run = RunTool({"show", kSample, one.path(), "1"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("corvalt: " + one.path() +
                         ": OBS must be an observation number 0..0, got 1\n"),
            std::string::npos)
      << run.err;
}

TEST(CommandLine, UsageErrorsAreOneLineWithThePrefix) {
  const RunResult unknown = RunTool({"frobnicate", kSample});
  EXPECT_EQ(unknown.status, 2);
  // The list is compared word for word, order included, so adding or renaming a subcommand means
  // changing this text.
  EXPECT_EQ(unknown.err,
            "corvalt: unknown subcommand \"frobnicate\"; the subcommands are "
            "info, show, export, events, summary, dump, check, convert, "
            "rewrite, report\n");
  // Besides malformed options these hold calls that lack something or have too much: export with
  // no observation number, and export with two files and a number.
  const std::vector<std::vector<std::string>> kCases = {
      {},
      {"info"},
      {"export", kSample, "0", "--format", "xml"},
      {"export", kSample, "0", "--channel", "-2"},
      {"info", kSample, "--no-such-option"},
      {"export", kSample},
      {"export", kSample, kSample, "1"},
      {"export", kSample, "0", "--format", "comtrade"},
  };
  for (const std::vector<std::string>& args : kCases) {
    const RunResult run = RunTool(args);
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.err.rfind("corvalt: ", 0), 0u) << shown << run.err;
    // Counting lines keeps a usage text from being printed after the message. The prefix test
    // above would not notice one.
    EXPECT_EQ(Lines(run.err).size(), 1u) << shown << run.err;
  }
}

TEST(CommandLine, FailedWriteNamesTheSystemsReason) {
  // /dev/full can be opened, but writes to it fail with "No space left on device". That reaches
  // the write error without filling a disk; systems that lack the device skip the test.
  if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The first two export one observation, as text and as JSON. The third has no number, so args[2]
  // is the second file name; the checks below use that to tell the two kinds apart.
  const std::vector<std::vector<std::string>> kCases = {
      {"export", kSample, "0", "-o", "/dev/full"},
      {"export", kSample, "0", "--format", "json", "-o", "/dev/full"},
      {"export", kSample, kSample, "-o", "/dev/full"},
  };
  for (const std::vector<std::string>& args : kCases) {
    const RunResult run = RunTool(args);
    // The message expected next depends on the kind of export. With a single file it reads
    // "corvalt: ", the file, then the cause; the timeline belongs to no one file, so its message
    // goes straight to the cause.
    EXPECT_EQ(run.status, 1);
    // The timeline of the sample given twice first warns of the repeats.
    const std::string last =
        "corvalt: " + std::string(args[2] == "0" ? kSample + ": " : "") +
        "cannot write /dev/full: No space left on device\n";
    // Guards the subtraction below: with a shorter text it would wrap round and substr would throw
    // instead of the test failing with the output shown.
    ASSERT_GE(run.err.size(), last.size()) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - last.size()), last);
    // The search starts at 1 to pass over the prefix of the first line. A single export must have
    // no second prefix, while the timeline must have one, since its warning comes before the
    // error. The comparison therefore checks both directions.
    EXPECT_EQ(run.err.find("corvalt: ", 1) == std::string::npos, args[2] == "0")
        << run.err;
  }
}

TEST(CommandLine, BrokenChainShowsTheListedRecordsWithAWarning) {
  // The file has four records: 0 the container, 1 the data source, 2 the monitor settings, 3 the
  // observation. Damaging the link of record 2 cuts off just the observation.
  testfile::BuiltFile built = testfile::Build(
      testfile::OneSeriesFile(testfile::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0})));
  ASSERT_TRUE(built.ok);
  // Record 2 (the monitor settings) links past the end of the file.
  testfile::SetHeaderField(built, 2, kHeaderNextPositionOffset,
                           uint32_t(built.bytes.size() + 100));
  testfile::TempFile file("broken.pqd");
  ASSERT_TRUE(testfile::WriteBytes(file.path(), built.bytes));
  // Status 1 and usable output go together here: what was reached is still shown, and the status
  // tells a script that it is not the whole file.
  const RunResult run = RunTool({"info", file.path()});
  EXPECT_EQ(run.status, 1);
  // Two record numbers appear: 3 is the record that could not be reached, 2 the one that holds the
  // bad link. Records 0 to 2 make the 3 that are listed.
  EXPECT_EQ(run.err, "corvalt: warning: " + file.path() +
                         ": record chain broken at record 3: record 2 links "
                         "to offset " +
                         std::to_string(built.bytes.size() + 100) +
                         ", where no record header lies; showing the 3 "
                         "records listed before it\n");
  // The observation was the record behind the broken link, which is why three records remain but
  // no observation.
  EXPECT_TRUE(HasLine(run.out, "records: 3")) << run.out;
  EXPECT_TRUE(HasLine(run.out, "observations: 0")) << run.out;

  // A link back to a record already walked breaks the chain the same way.
  testfile::SetHeaderField(built, 2, kHeaderNextPositionOffset,
                           uint32_t(built.recordOffsets[1]));
  // The same built file is used again. Its bad link is overwritten, so the file on disk now has
  // the loop as its one fault.
  ASSERT_TRUE(testfile::WriteBytes(file.path(), built.bytes));
  // Records 1 and 2 now point at each other, so a walk that merely followed links would never end.
  // The run has to stop by itself and say which record came up again.
  const RunResult loop = RunTool({"dump", file.path()});
  EXPECT_EQ(loop.status, 1);
  EXPECT_NE(loop.err.find("record 2 links to offset " +
                          std::to_string(built.recordOffsets[1]) +
                          ", the header of record 1 again"),
            std::string::npos)
      << loop.err;
  // The record holding the bad link is itself intact and must still be dumped.
  EXPECT_NE(loop.out.find("record 2: tagRecMonitorSettings"),
            std::string::npos);
}

// The commands that print data: after what they read is printed, one
// warning line naming each damaged record, and status 1.
std::vector<std::vector<std::string>> DataCommands(const std::string& file) {
  // Three commands that take a file and can show part of it. Each is expected to print what it
  // could read, so the empty output that ExpectFailsNaming asks for would be wrong for them.
  return {{"info", file}, {"show", file, "0"}, {"export", file, "0"}};
}

// The last line on standard error is the one warning of the losses;
// notes about the data read (no values to export) may come before it.
void ExpectOneLossWarning(const std::string& file, const std::string& loss) {
  for (const std::vector<std::string>& args : DataCommands(file)) {
    const RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 1) << args[0] << run.err;
    EXPECT_FALSE(run.out.empty()) << args[0];
    const std::vector<std::string> lines = Lines(run.err);
    // Must stop here when there are no lines: back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty()) << args[0];
    const std::string warning = "corvalt: warning: " + file + ": " + loss;
    // Only the start is compared, so callers may leave out the end of a message that varies, such
    // as the details after "ends early; ".
    EXPECT_EQ(lines.back().rfind(warning, 0), 0u)
        << args[0] << ": " << lines.back();
    // Earlier lines may be notes but must not mention the damaged record, or the loss would be
    // told twice. Writing the bound as i + 1 avoids subtracting from an unsigned size. The number
    // 3 is fixed, so callers have to damage record 3.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_EQ(lines[i].find("record 3"), std::string::npos) << lines[i];
    }
  }
}

TEST(CommandLine, BodyCutShortEndsWithOneWarningAndStatus1) {
  testfile::BuiltFile built = testfile::Build(testfile::OneSeriesFile(
      testfile::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0, 3.0, 4.0})));
  ASSERT_TRUE(built.ok);
  // Read before the cut, so that it is the full length the header states and not what is left.
  const int32_t body = testfile::BodyLength(built, 3);
  // Record 3 is the last in the file, so bytes taken off the end come out of its body while its
  // header stays whole. A body of 200 bytes would be reported as "192 of 200 bytes present".
  built.bytes.resize(built.bytes.size() - 8);
  testfile::TempFile file("cut.pqd");
  ASSERT_TRUE(testfile::WriteBytes(file.path(), built.bytes));
  ExpectOneLossWarning(file.path(),
                       "record 3: the body runs past the end of the file (" +
                           std::to_string(body - 8) + " of " +
                           std::to_string(body) + " bytes present)");
}

TEST(CommandLine, DamageFoundWhileReadingABodyIsReported) {
  // The observation's zlib stream is cut short inside a body whose size
  // the header states rightly: only reading the body shows the loss.
  testfile::FileLayout layout = testfile::OneSeriesFile(
      testfile::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0, 3.0, 4.0}));
  layout.container->style = ID_COMP_STYLE_RECORDLEVEL;
  layout.container->algorithm = ID_COMP_ALG_ZLIB;
  // The bodies are first built plain and then compressed by Deflated, which gives a sound
  // compressed file to take the stored body from.
  layout.compressBodies = false;
  const testfile::BuiltFile plain = testfile::Build(layout);
  ASSERT_TRUE(plain.ok);
  const testfile::BuiltFile deflated = testfile::Deflated(plain);
  std::vector<uint8_t> stored = testfile::StoredBody(deflated, 3);
  // A zlib stream ends in a 4-byte checksum. Taking off 6 bytes removes that and 2 bytes of the
  // data before it, so the stream has no proper end.
  stored.resize(stored.size() - 6);
  // The shortened body is put back as a whole record and not cut off the file's end. A test of
  // sizes against the file finds nothing wrong, unlike in the test above.
  const testfile::BuiltFile damaged = testfile::WithBody(deflated, 3, stored);
  testfile::TempFile file("inflate.pqd");
  ASSERT_TRUE(testfile::WriteBytes(file.path(), damaged.bytes));
  ExpectOneLossWarning(file.path(),
                       "record 3: the body does not inflate to its end (the "
                       "compressed stream ends early; ");
  const RunResult json = RunTool({"info", "--json", file.path()});
  EXPECT_EQ(json.status, 1);
  // parse throws on anything but one whole document, so this also shows that the warning did not
  // get mixed into standard output.
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc.at("complete"), false);
  // In the document the warning starts directly with the record: the program's prefix and the file
  // name belong to standard error.
  EXPECT_EQ(doc.at("warning").get<std::string>().rfind("record 3: ", 0), 0u)
      << doc.at("warning");
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
