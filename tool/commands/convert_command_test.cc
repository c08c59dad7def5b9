// corvalt convert: COMTRADE records in both forms, as the tool exports them
// and as other recorders write them, and CSV timelines, read back with
// their values, names, phases, units and times; bad inputs fail in one
// line and leave no file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/coding.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Compares representations, which is stricter than ==: 0.0 and -0.0 differ here, while a NaN
// equals a NaN with the same bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectChecks(const std::string& path) {
  const RunResult check = RunTool({"check", path});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

// Copies the values out, so the vector stays valid after the SeriesValues that owns the buffer is
// gone.
std::vector<double> ValuesOf(reader::ObservationReader& obs, int c, int s) {
  reader::SeriesValues v = obs.Values(c, s);
  return std::vector<double>(v.values.get(), v.values.get() + v.count);
}

// Puts day and second on one axis, so times on either side of midnight compare. Present-day sums
// are near 3.9e9, where neighbouring doubles lie about 4.8e-7 apart; this is why the tests allow
// 1e-6 on such sums.
double Seconds(const TIMESTAMPPQDIF& t) {
  return double(t.day) * 86400.0 + t.sec;
}

// The first observation of a file, held with its reader.
struct Opened {
  // Does not fail by itself: a file that does not open, or has no observation, leaves obs null,
  // and the tests assert on obs before using it.
  explicit Opened(const std::string& path)
      : file(reader::FileReader::Open(path)) {
    if (file == nullptr) return;
    const std::vector<int> records = file->ObservationRecords();
    if (!records.empty()) obs = file->RequestObservation(records[0]);
  }
  // Declared before obs, so it is destroyed after it and the file reader outlives the observation
  // reader taken from it.
  std::unique_ptr<reader::FileReader> file;
  std::unique_ptr<reader::ObservationReader> obs;
};

// The sag of the sample, exported as COMTRADE and converted back: every
// sample exactly (the sample stores scaled integers, which the export
// writes on their own lattice), its names, phases, units and times.
TEST(Convert, TheSamplesSagThroughComtradeReadsBackExactly) {
  // Both data forms must give the same result, so the ASCII and the binary export run through the
  // same checks.
  for (const bool binary : {false, true}) {
    testfile::TempFile record(binary ? "sag-binary" : "sag-ascii");
    std::vector<std::string> args = {
        "export", kSample, "0", "--format", "comtrade", "-o", record.path()};
    if (binary) args.push_back("--binary");
    ASSERT_EQ(RunTool(args).status, 0);
    const std::string cfgPath = record.path() + ".cfg";
    testfile::TempFile out("sag.pqd");
    const RunResult run = RunTool({"convert", cfgPath, "-o", out.path()});
    // The export made these two names from the temporary path, so the test removes them itself,
    // and does so before the ASSERT below can end the test early.
    std::remove(cfgPath.c_str());
    std::remove((record.path() + ".dat").c_str());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ExpectChecks(out.path());

    Opened original(kSample);
    Opened converted(out.path());
    ASSERT_NE(original.obs, nullptr);
    ASSERT_NE(converted.obs, nullptr);
    reader::ObservationReader& a = *original.obs;
    reader::ObservationReader& b = *converted.obs;
    ASSERT_EQ(b.ChannelCount(), a.ChannelCount());
    reader::ObservationInfo ai, bi;
    ASSERT_TRUE(a.Info(ai));
    ASSERT_TRUE(b.Info(bi));
    EXPECT_NEAR(Seconds(bi.start), Seconds(ai.start), 1e-6);
    reader::TriggerInfo at, bt;
    ASSERT_TRUE(a.Trigger(at));
    ASSERT_TRUE(b.Trigger(bt));
    EXPECT_NEAR(Seconds(bt.triggered), Seconds(at.triggered), 1e-6);
    for (int c = 0; c < a.ChannelCount(); ++c) {
      reader::ChannelInfo ac, bc;
      ASSERT_TRUE(a.Channel(c, ac));
      ASSERT_TRUE(b.Channel(c, bc));
      EXPECT_EQ(bc.name, ac.name);
      EXPECT_EQ(bc.phaseId, ac.phaseId);
      EXPECT_EQ(bc.quantityMeasured, ac.quantityMeasured);
      // Compared with a constant, not with the original: the COMTRADE conversion sets no quantity
      // type, so this checks what an unset one is written as.
      EXPECT_EQ(bc.quantityType, ID_QT_WAVEFORM);
      reader::SeriesInfo as, bs;
      // Series 0 of a channel is its time and series 1 its values, in the sample as in the
      // converted file.
      ASSERT_TRUE(a.Series(c, 1, as));
      ASSERT_TRUE(b.Series(c, 1, bs));
      EXPECT_EQ(bs.quantityUnits, as.quantityUnits);
      // Stored scaled, as integers.
      EXPECT_EQ(b.Encoding(c, 1).physicalType, ID_PHYS_TYPE_INTEGER2);
      const std::vector<double> av = ValuesOf(a, c, 1);
      const std::vector<double> bv = ValuesOf(b, c, 1);
      ASSERT_EQ(bv.size(), av.size());
      for (size_t k = 0; k < av.size(); ++k) {
        // ASSERT stops at the first differing sample, so one wrong scale does not print a failure
        // for each of the channel's samples.
        ASSERT_TRUE(SameBits(bv[k], av[k])) << c << " " << k;
      }
      const std::vector<double> atimes = ValuesOf(a, c, 0);
      const std::vector<double> btimes = ValuesOf(b, c, 0);
      ASSERT_EQ(btimes.size(), atimes.size());
      for (size_t k = 0; k < atimes.size(); ++k) {
        // Compares start plus offset, not offsets alone: a start that moved slightly is accepted
        // if the offsets make up for it.
        ASSERT_NEAR(Seconds(bi.start) + btimes[k],
                    Seconds(ai.start) + atimes[k], 1e-6)
            << k;
      }
    }
    // The station name has travelled through the .cfg into the data source, which the observation
    // reader's checks above do not cover.
    const std::string info = RunTool({"info", out.path()}).out;
    EXPECT_NE(info.find("\"Feeder 7 substation monitor\""), std::string::npos)
        << info;
  }
}

// A record as another recorder writes it: CR LF, a digital channel, two
// sampling rates, kilovolts, phases as "AN", a time multiplier.
const char kForeignCfg[] =
    "Substation 12,REL 670,1999\r\n"
    "3,2A,1D\r\n"
    "1,VA,AN,Line 1,kV,0.01,0.5,0,-32767,32767,132,0.11,P\r\n"
    "2,IB,B,,A,0.25,0,0,-32767,32767,600,1,P\r\n"
    "1,TRIP,,,0\r\n"
    "60\r\n"
    "2\r\n"
    "1000,3\r\n"
    "500,5\r\n"
    "05/01/2023,13:45:10.250000\r\n"
    "05/01/2023,13:45:10.252000\r\n"
    "ASCII\r\n"
    "1\r\n";
// The fields are sample number, time stamp, VA, IB and TRIP. The stamps agree with the two rates
// of the configuration: 1000 apart up to sample 3, then 2000 apart.
const char kForeignDat[] =
    "1,0,100,-4,0\r\n"
    "2,1000,-250,8,0\r\n"
    "3,2000,32767,0,1\r\n"
    "4,4000,-32767,3,1\r\n"
    "5,6000,7,99999,0\r\n";

// Writes both files byte for byte, so the CR LF line ends reach the reader unchanged. The result
// is the .cfg path, ready to hand to convert; the caller removes the pair with RemoveRecord.
std::string WriteRecord(const testfile::TempFile& base, const std::string& cfg,
                        const std::string& dat) {
  testfile::WriteBytes(base.path() + ".cfg",
                       std::vector<uint8_t>(cfg.begin(), cfg.end()));
  testfile::WriteBytes(base.path() + ".dat",
                       std::vector<uint8_t>(dat.begin(), dat.end()));
  return base.path() + ".cfg";
}

// Called right after the tool has run and before any ASSERT, so a failing test leaves no record
// behind.
void RemoveRecord(const testfile::TempFile& base) {
  std::remove((base.path() + ".cfg").c_str());
  std::remove((base.path() + ".dat").c_str());
}

TEST(Convert, AForeignRecordKeepsItsMultipliersRatesAndUnits) {
  testfile::TempFile base("foreign");
  const std::string cfg = WriteRecord(base, kForeignCfg, kForeignDat);
  testfile::TempFile out("foreign.pqd");
  const RunResult run = RunTool({"convert", cfg, "-o", out.path()});
  RemoveRecord(base);
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectChecks(out.path());
  Opened converted(out.path());
  ASSERT_NE(converted.obs, nullptr);
  reader::ObservationReader& obs = *converted.obs;
  ASSERT_EQ(obs.ChannelCount(), 2);  // the digital channel is passed over
  reader::ChannelInfo va, ib;
  ASSERT_TRUE(obs.Channel(0, va));
  ASSERT_TRUE(obs.Channel(1, ib));
  EXPECT_EQ(va.name, "VA");
  EXPECT_EQ(va.phaseId, ID_PHASE_AN);
  EXPECT_EQ(va.quantityMeasured, ID_QM_VOLTAGE);
  // The record gives this phase as a bare "B" and the other as "AN"; both forms must end as a
  // phase to neutral.
  EXPECT_EQ(ib.phaseId, ID_PHASE_BN);
  EXPECT_EQ(ib.quantityMeasured, ID_QM_CURRENT);
  reader::SeriesInfo vs, is;
  ASSERT_TRUE(obs.Series(0, 1, vs));
  ASSERT_TRUE(obs.Series(1, 1, is));
  EXPECT_EQ(vs.quantityUnits, ID_QU_VOLTS);
  EXPECT_EQ(is.quantityUnits, ID_QU_AMPS);
  // Kilovolts in volts: 1000 * (0.01 * x + 0.5), as the reader computes
  // the scale times the sample plus the offset.
  const std::vector<double> v = ValuesOf(obs, 0, 1);
  // The raw VA column of kForeignDat. The first sample gives 10 * 100 + 500 = 1500 V.
  const double samples[] = {100, -250, 32767, -32767, 7};
  ASSERT_EQ(v.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    // The factor is multiplied into the coefficients first, in the same order as AnalogSeries does
    // it. Another grouping, such as 1000 * (0.01 * x + 0.5), may round differently and fail the
    // bit comparison.
    EXPECT_TRUE(SameBits(v[k], (0.01 * 1000.0) * samples[k] + 0.5 * 1000.0))
        << k;
  }
  // A missing sample (99999) has no value: the channel is stored as
  // values, NaN where the sample is missing.
  const std::vector<double> i = ValuesOf(obs, 1, 1);
  ASSERT_EQ(i.size(), 5u);
  // 0.25 * -4 = -1 and 0.25 * 3 = 0.75 are exact in binary, so plain equality is enough here.
  EXPECT_EQ(i[0], -1.0);
  EXPECT_EQ(i[3], 0.75);
  EXPECT_TRUE(std::isnan(i[4]));
  // 1000 samples a second up to sample 3, then 500.
  const std::vector<double> t = ValuesOf(obs, 0, 0);
  const double times[] = {0.0, 0.001, 0.002, 0.004, 0.006};
  ASSERT_EQ(t.size(), 5u);
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(t[k], times[k], 1e-12) << k;
  EXPECT_EQ(ValuesOf(obs, 1, 0), t);  // shared
  double frequency = 0;
  ASSERT_TRUE(obs.ChannelFrequency(0, frequency));
  EXPECT_EQ(frequency, 60.0);
  reader::ObservationInfo info;
  ASSERT_TRUE(obs.Info(info));
  // 2023-01-05 counted from 1899-12-30.
  EXPECT_EQ(info.start.day, 44931u);
  // 13:45:10.25 is 13 * 3600 + 45 * 60 + 10.25 = 49510.25 seconds into the day. The date
  // 05/01/2023 is read day first.
  EXPECT_EQ(info.start.sec, 49510.25);
  reader::TriggerInfo trigger;
  ASSERT_TRUE(obs.Trigger(trigger));
  // The second time line of the configuration is the trigger, 2 ms after the first sample.
  EXPECT_EQ(trigger.triggered.sec, 49510.252);
}

TEST(Convert, BinaryTimeStampsGiveTheTimesWhenNoRateIsGiven) {
  // The rate count is 0, and the line after it gives rate 0 up to sample 3, so the sample count is
  // known but the spacing is not: the times have to come from the stamps in the data.
  std::string cfg =
      "Bench,,1999\r\n1,1A,0D\r\n1,I,C,,A,0.5,-1,0,-32767,32767,1,1,S\r\n"
      "50\r\n0\r\n0,3\r\n01/02/2024,00:00:00.000000\r\n"
      "01/02/2024,00:00:00.000000\r\nBINARY\r\n10\r\n";
  std::vector<uint8_t> dat;
  const uint32_t stamps[] = {0, 150, 400};
  const int16_t samples[] = {2, -3, 32767};
  for (int k = 0; k < 3; ++k) {
    // One row is a 4-byte sample number, a 4-byte stamp and one 2-byte analog value. With no
    // digital channel, no status words follow.
    uint8_t row[10];
    EncodeFixed32(row, uint32_t(k + 1));
    EncodeFixed32(row + 4, stamps[k]);
    // The cast keeps the two's complement bits, so -3 is written as 0xFFFD and must be read back
    // as signed.
    EncodeFixed16(row + 8, uint16_t(samples[k]));
    dat.insert(dat.end(), row, row + 10);
  }
  testfile::TempFile base("stamped");
  // WriteRecord takes text, so the data file is first written empty and then replaced with the
  // binary rows.
  const std::string cfgPath = WriteRecord(base, cfg, "");
  testfile::WriteBytes(base.path() + ".dat", dat);
  testfile::TempFile out("stamped.pqd");
  // Named by its .dat this time: either file of the pair must lead to the record.
  const RunResult run =
      RunTool({"convert", base.path() + ".dat", "-o", out.path()});
  RemoveRecord(base);
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectChecks(out.path());
  Opened converted(out.path());
  ASSERT_NE(converted.obs, nullptr);
  // Time stamps count timemult (10) microseconds.
  EXPECT_EQ(ValuesOf(*converted.obs, 0, 0),
            (std::vector<double>{0.0, 150 * 10 * 1e-6, 400 * 10 * 1e-6}));
  // 0.5 * x - 1 turns the samples 2, -3 and 32767 into 0, -2.5 and 16382.5. The largest 16-bit
  // value counts as a sample here, not as a gap.
  EXPECT_EQ(ValuesOf(*converted.obs, 0, 1),
            (std::vector<double>{0.0, -2.5, 0.5 * 32767 - 1}));
}

// One damaged record and the error it must give. The message starts with ".cfg" or ".dat", because
// the test puts only the common base path before it, so each case also checks which of the two
// files is blamed.
struct BadRecord {
  const char* name;
  std::string cfg;
  std::string dat;
  const char* message;  // what the one line says after the file's name
};

// Keeps the first `keep` bytes. The length must not exceed the text's, since resize would then pad
// with NULs instead of cutting.
std::string Cut(std::string text, size_t keep) {
  text.resize(keep);
  return text;
}

// Changes the first occurrence only. The text must contain `from`: otherwise find returns npos and
// replace throws std::out_of_range, so a case that no longer fits the record cannot pass
// unnoticed.
std::string Replace(std::string text, const std::string& from,
                    const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(Convert, BadRecordsFailInOneLineAndLeaveNoFile) {
  // Each case breaks one rule and keeps the others. "4,3A,1D" adds up, so the reader goes on and
  // takes the TRIP line as a third analog channel; 99999 = 99998 + 1 adds up too, and must fail on
  // the number of lines. Cutting 8 bytes into row 3 leaves "3,2000,3", which is three fields of
  // five.
  const std::vector<BadRecord> cases = {
      {"truncated ascii data", kForeignCfg,
       Cut(kForeignDat, std::string(kForeignDat).find("3,2000")),
       ".dat: COMTRADE data: holds 2 samples of the 5 the configuration "
       "gives"},
      {"wrong counts", Replace(kForeignCfg, "3,2A,1D", "4,2A,1D"), kForeignDat,
       ".cfg: not a COMTRADE configuration: line 2: 4 channels are not 2 "
       "analog and 1 digital"},
      {"fewer analog channels than counted",
       Replace(kForeignCfg, "3,2A,1D", "4,3A,1D"), kForeignDat,
       ".cfg: not a COMTRADE configuration: line 5: an analog channel has 10 "
       "or 13 fields, not 5"},
      {"more channels than lines",
       Replace(kForeignCfg, "3,2A,1D", "99999,99998A,1D"), kForeignDat,
       ".cfg: not a COMTRADE configuration: line 2: the configuration has no "
       "line for each of its 99999 channels"},
      {"a sample cut short", kForeignCfg,
       Cut(kForeignDat, std::string(kForeignDat).find("3,2000") + 8),
       ".dat: COMTRADE data: sample 3 has 3 fields, not 5"},
      {"no data file type",
       Cut(kForeignCfg, std::string(kForeignCfg).find("ASCII")), kForeignDat,
       ".cfg: not a COMTRADE configuration: ends before the data file type"},
      {"a sample that is no number", kForeignCfg,
       Replace(kForeignDat, "-250", "x"),
       ".dat: COMTRADE data: sample 2: analog value \"x\" is no number"},
  };
  for (const BadRecord& c : cases) {
    testfile::TempFile base("bad");
    const std::string cfg = WriteRecord(base, c.cfg, c.dat);
    testfile::TempFile out("bad.pqd");
    const RunResult run = RunTool({"convert", cfg, "-o", out.path()});
    RemoveRecord(base);
    EXPECT_EQ(run.status, 1) << c.name;
    // Compares all of standard error, so an extra warning or a second line fails the case as well.
    EXPECT_EQ(run.err, "corvalt: " + base.path() + c.message + "\n") << c.name;
    // A failed conversion must not leave an empty or partial output that could be taken for a
    // result.
    EXPECT_FALSE(testfile::PathExists(out.path())) << c.name;
    EXPECT_EQ(Lines(run.err).size(), 1u) << c.name;
  }
}

TEST(Convert, ATruncatedBinaryDataFileFails) {
  testfile::TempFile record("binary-cut");
  // The binary form has no line ends to show where a row stops, so a cut can be noticed only from
  // the file's length.
  ASSERT_EQ(RunTool({"export", kSample, "0", "--format", "comtrade", "--binary",
                     "-o", record.path()})
                .status,
            0);
  const std::string dat = ReadWholeFile(record.path() + ".dat");
  // Six channels: 20 bytes a sample; the last one and a half cut off.
  testfile::WriteBytes(record.path() + ".dat",
                       std::vector<uint8_t>(dat.begin(), dat.end() - 30));
  testfile::TempFile out("binary-cut.pqd");
  const RunResult run =
      RunTool({"convert", record.path() + ".cfg", "-o", out.path()});
  RemoveRecord(record);
  EXPECT_EQ(run.status, 1);
  // 384 samples of 20 bytes are 7680 bytes. The 7650 that remain hold 382 whole samples and half
  // of another, and the half is not counted.
  EXPECT_EQ(run.err, "corvalt: " + record.path() +
                         ".dat: COMTRADE data: holds 382 samples of the 384 "
                         "the configuration gives\n");
  EXPECT_FALSE(testfile::PathExists(out.path()));
}

// (time, column) -> value cell of a timeline, whatever the row and column
// order.
std::map<std::pair<std::string, std::string>, std::string> Cells(
    const std::string& csv) {
  std::map<std::pair<std::string, std::string>, std::string> cells;
  const std::vector<std::string> lines = Lines(csv);
  // at(0) throws on empty output, where operator[] would be undefined. Row 0 is the header, whose
  // names become the second half of each key.
  const std::vector<std::string> header = CsvCells(lines.at(0));
  for (size_t r = 1; r < lines.size(); ++r) {
    const std::vector<std::string> row = CsvCells(lines[r]);
    for (size_t c = 1; c < row.size(); ++c) {
      // Empty cells are left out: columns with different times share the rows, so a blank just
      // means that column has no value then. A repeated time and column would overwrite the
      // earlier cell, which the count in the test below would show.
      if (!row[c].empty()) cells[{row[0], header[c]}] = row[c];
    }
  }
  return cells;
}

TEST(Convert, ACsvTimelineReadsBackAsTheSameTimeline) {
  // The name has to end in .csv, as convert recognises a timeline by its suffix.
  testfile::TempFile csv("timeline.csv");
  ASSERT_EQ(RunTool({"export", "--timeline", kSample, "-o", csv.path()}).status,
            0);
  testfile::TempFile out("timeline.pqd");
  const RunResult run = RunTool({"convert", csv.path(), "-o", out.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectChecks(out.path());
  const RunResult again = RunTool({"export", "--timeline", out.path()});
  ASSERT_EQ(again.status, 0) << again.err;
  const auto want = Cells(ReadWholeFile(csv.path()));
  // Six columns of 384 rows and nine of 60 give 2304 + 540 = 2844 cells. Without this count, two
  // equally empty maps would pass the comparison below.
  EXPECT_EQ(want.size(), 384u * 6 + 60u * 9);
  // Compares the cells as text, so values and times must print exactly as in the first export. Row
  // and column order may differ.
  EXPECT_EQ(Cells(again.out), want);
  const std::string info = RunTool({"info", out.path()}).out;
  // The channels come back as a value log, not as the waveforms some of them were in the sample,
  // because a timeline is converted with one quantity type throughout.
  EXPECT_NE(info.find("trend"), std::string::npos) << info;
}

TEST(Convert, ABadCsvOrOutputFailsInOneLine) {
  struct Case {
    const char* name;
    std::string csv;
    std::string message;
  };
  // The first case has a header and no rows, so the header must be checked by itself. An unknown
  // unit such as [volts] gets the same message as a column without any unit, since neither fits
  // the column pattern.
  const std::vector<Case> cases = {
      {"missing time", "Va AVG [V]\n",
       "not a corvalt CSV timeline: line 1: column 1 is not \"time [iso "
       "8601]\""},
      {"missing cell",
       "time [iso 8601],Va AVG [V],Vb AVG [V]\n"
       "2024-03-14T09:00:00.000000,1\n",
       "not a corvalt CSV timeline: line 2: 2 cells for 3 columns"},
      {"bad time",
       "time [iso 8601],Va AVG [V]\n"
       "14.03.2024,1\n",
       "not a corvalt CSV timeline: line 2: time \"14.03.2024\" does not "
       "read"},
      {"bad column",
       "time [iso 8601],Va\n"
       "2024-03-14T09:00:00.000000,1\n",
       "not a corvalt CSV timeline: line 1: column \"Va\" is not "
       "\"channel VALUE_TYPE [unit]\""},
      {"unknown unit",
       "time [iso 8601],Va AVG [volts]\n"
       "2024-03-14T09:00:00.000000,1\n",
       "not a corvalt CSV timeline: line 1: column \"Va AVG [volts]\" is not "
       "\"channel VALUE_TYPE [unit]\""},
  };
  for (const Case& c : cases) {
    testfile::TempFile csv("bad.csv");
    testfile::WriteBytes(csv.path(),
                         std::vector<uint8_t>(c.csv.begin(), c.csv.end()));
    testfile::TempFile out("bad-csv.pqd");
    const RunResult run = RunTool({"convert", csv.path(), "-o", out.path()});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "corvalt: " + csv.path() + ": " + c.message + "\n")
        << c.name;
    EXPECT_FALSE(testfile::PathExists(out.path())) << c.name;
  }
  testfile::TempFile csv("good.csv");
  ASSERT_EQ(RunTool({"export", "--timeline", kSample, "-o", csv.path()}).status,
            0);
  // The input is good here and the output directory does not exist. The error line still begins
  // with the input's name, and the output path appears within the message.
  const RunResult unwritable =
      RunTool({"convert", csv.path(), "-o", "/nonexistent-dir/x.pqd"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err,
            "corvalt: " + csv.path() +
                ": cannot write /nonexistent-dir/x.pqd: No such file or "
                "directory\n");
  // The sample is neither a COMTRADE name nor a .csv, so RunConvert throws UsageError, which exits
  // with 2 where a failed conversion exits with 1. No output has been opened by then, so the
  // relative name x.pqd needs no cleanup.
  const RunResult unknown = RunTool({"convert", kSample, "-o", "x.pqd"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("convert reads a COMTRADE record"),
            std::string::npos);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
