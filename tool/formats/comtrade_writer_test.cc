// COMTRADE export: what corvalt writes is read back by a reader written
// here from the 1999 revision's field rules alone (no code shared with the
// writer), and gives back the values a host reads, exactly.
#include "tool/formats/comtrade_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Runs the export, or calls the writer directly, and parses the resulting configuration and data
// back into numbers to compare. ReadRecord fills a Record from the two texts: the configuration
// gives scaling, limits, rates and the sample count, and these then drive the reading of the data.
// ExportBoth does this once for ASCII and once for binary, and ExpectHostValues holds each result
// against the host's values bit by bit. The later tests call WriteComtrade, ScaleAnalog,
// SampleRates and ComtradeTime without running the tool.
struct Analog {
  std::string id, phase, circuit, units;
  double a = 0, b = 0;
  long min = 0, max = 0;
  std::vector<double> values;
};

// What ReadRecord found, with missing samples held as NaN. Each entry of rates pairs a rate with
// the number of the last sample taken at it, counted from the start of the record, not from the
// start of that rate.
struct Record {
  std::string station, device;
  double lineFrequency = 0;
  std::vector<std::pair<double, long>> rates;
  std::string first, trigger, format;
  double timemult = 0;
  std::vector<long> sampleNumbers, timeStamps;
  std::vector<Analog> analogs;
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline yields nothing after a final comma, so the empty last field is added here: "a,b,"
  // gives three fields, and the field counts checked later come out right.
  if (!line.empty() && line.back() == ',') fields.push_back("");
  return fields;
}

bool IsInteger(const std::string& s) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  // A sign with no digit after it is no integer.
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

double Real(const std::string& s) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so the end must be reached. The empty
  // string would pass that test alone, hence the separate check.
  EXPECT_TRUE(!s.empty() && *end == '\0') << "not a real number: " << s;
  return v;
}

long Integer(const std::string& s) {
  // The failure is only recorded: the caller goes on with what atol makes of the text, which is 0
  // for an empty field.
  EXPECT_TRUE(IsInteger(s)) << "not an integer: " << s;
  return std::atol(s.c_str());
}

// dd/mm/yyyy,hh:mm:ss.ssssss
void ExpectDate(const std::string& line) {
  // The length comes first because the fixed positions below are read unchecked: 10 characters of
  // date, a comma and 15 of time make 26. ASSERT leaves this function only; ReadRecord continues.
  ASSERT_EQ(line.size(), 26u) << line;
  const int day = std::atoi(line.substr(0, 2).c_str());
  const int month = std::atoi(line.substr(3, 2).c_str());
  EXPECT_TRUE(line[2] == '/' && line[5] == '/' && line[10] == ',' &&
              line[13] == ':' && line[16] == ':' && line[19] == '.')
      << line;
  // The month's range also catches a swapped order for late days: 03/14/2024 would give month 14.
  EXPECT_TRUE(day >= 1 && day <= 31 && month >= 1 && month <= 12) << line;
}

// Reads the configuration and the data by the field rules; every rule
// broken is a test failure.
Record ReadRecord(const std::string& cfg, const std::string& dat) {
  // ASSERT needs a function returning void, so where a broken line would make further indexing
  // invalid, the record is returned as far as it is filled.
  Record r;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < cfg.size()) {
    const size_t end = cfg.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    // Without this, end + 2 would wrap round to 1 and the loop would search the same text again
    // without end.
    if (end == std::string::npos) break;
    lines.push_back(cfg.substr(start, end - start));
    start = end + 2;
  }
  size_t at = 0;
  auto next = [&]() -> std::vector<std::string> {
    EXPECT_LT(at, lines.size()) << "the configuration ends early";
    // Past the last line this gives no fields, so callers test the size before they index.
    return at < lines.size() ? Split(lines[at++]) : std::vector<std::string>();
  };
  std::vector<std::string> f = next();
  EXPECT_EQ(f.size(), 3u);
  if (f.size() != 3) return r;
  r.station = f[0];
  r.device = f[1];
  EXPECT_LE(r.station.size(), 64u);
  EXPECT_EQ(f[2], "1999");
  f = next();
  EXPECT_EQ(f.size(), 3u);
  if (f.size() != 3) return r;
  const long total = Integer(f[0]);
  EXPECT_TRUE(!f[1].empty() && f[1].back() == 'A') << f[1];
  EXPECT_TRUE(!f[2].empty() && f[2].back() == 'D') << f[2];
  // The count stands before the letter: "6A" gives 6. For an empty field size() - 1 wraps to the
  // largest size_t, substr returns an empty string, and Integer reports it.
  const long analogs = Integer(f[1].substr(0, f[1].size() - 1));
  const long digitals = Integer(f[2].substr(0, f[2].size() - 1));
  EXPECT_EQ(total, analogs + digitals);
  // The data reading below has no place for digital channels: a sample is two numbers followed by
  // analog values only.
  EXPECT_EQ(digitals, 0);
  for (long i = 0; i < analogs; ++i) {
    f = next();
    EXPECT_EQ(f.size(), 13u);
    if (f.size() != 13) return r;
    EXPECT_EQ(Integer(f[0]), i + 1);
    Analog a;
    a.id = f[1];
    a.phase = f[2];
    a.circuit = f[3];
    a.units = f[4];
    EXPECT_LE(a.id.size(), 64u);
    EXPECT_LE(a.phase.size(), 2u);
    EXPECT_FALSE(a.units.empty());
    EXPECT_LE(a.units.size(), 32u);
    a.a = Real(f[5]);
    a.b = Real(f[6]);
    Real(f[7]);  // skew
    a.min = Integer(f[8]);
    a.max = Integer(f[9]);
    EXPECT_TRUE(a.min >= -99999 && a.min <= a.max && a.max <= 99999);
    Real(f[10]);
    Real(f[11]);
    EXPECT_TRUE(f[12] == "P" || f[12] == "S" || f[12] == "p" || f[12] == "s");
    r.analogs.push_back(a);
  }
  f = next();
  r.lineFrequency = Real(f.empty() ? "" : f[0]);
  f = next();
  const long nrates = Integer(f.empty() ? "" : f[0]);
  EXPECT_GE(nrates, 0);
  long samples = 0;
  // With a rate count of 0 one line still follows, with rate 0 and the number of the last sample,
  // so the loop runs at least once.
  for (long i = 0; i < std::max(nrates, 1L); ++i) {
    f = next();
    EXPECT_EQ(f.size(), 2u);
    if (f.size() != 2) return r;
    const double rate = Real(f[0]);
    const long last = Integer(f[1]);
    // Sample numbers must rise from line to line, and the last one is the sample count for the
    // whole record: 257 and then 384 means 384 samples, not 641.
    EXPECT_GT(last, samples);
    samples = last;
    if (nrates > 0) {
      EXPECT_GT(rate, 0.0);
      r.rates.emplace_back(rate, last);
    } else {
      EXPECT_EQ(rate, 0.0);
    }
  }
  // The two times are taken as whole lines, since each contains a comma that Split would cut at.
  r.first = at < lines.size() ? lines[at++] : "";
  r.trigger = at < lines.size() ? lines[at++] : "";
  ExpectDate(r.first);
  ExpectDate(r.trigger);
  r.format = at < lines.size() ? lines[at++] : "";
  EXPECT_TRUE(r.format == "ASCII" || r.format == "BINARY") << r.format;
  r.timemult = Real(at < lines.size() ? lines[at++] : "");
  EXPECT_GT(r.timemult, 0.0);
  EXPECT_EQ(at, lines.size()) << "lines after timemult";

  for (Analog& a : r.analogs) a.values.reserve(size_t(samples));
  auto sample = [&](size_t channel, long x, bool missing) {
    Analog& a = r.analogs[channel];
    // The missing mark is handled before the range check, so it need not lie between min and max.
    if (missing) {
      a.values.push_back(NAN);
      return;
    }
    EXPECT_TRUE(x >= a.min && x <= a.max) << a.id << " sample " << x;
    a.values.push_back(a.a * double(x) + a.b);
  };
  if (r.format == "BINARY") {
    // Four bytes of sample number, four of time stamp and two for each channel: six channels make
    // 20 bytes a sample, and 384 samples 7680 bytes.
    const size_t size = 8 + 2 * r.analogs.size();
    EXPECT_EQ(dat.size(), size * size_t(samples));
    // This at is a byte offset and hides the line index outside. The condition leaves out an
    // incomplete sample at the end, so nothing is read beyond dat.
    for (size_t at = 0; at + size <= dat.size(); at += size) {
      // Read as unsigned, bytes from 0x80 up are not sign-extended before they are shifted
      // together.
      const auto* p = reinterpret_cast<const unsigned char*>(dat.data() + at);
      // Least significant byte first: 2C 01 00 00 is 300.
      auto word = [p](size_t i) {
        return uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 |
               uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 3]) << 24;
      };
      r.sampleNumbers.push_back(long(word(0)));
      r.timeStamps.push_back(long(word(4)));
      for (size_t c = 0; c < r.analogs.size(); ++c) {
        // The cast to int16_t restores the sign: bytes 00 80 form 0x8000, which becomes -32768,
        // the missing mark.
        const int16_t x = int16_t(uint16_t(p[8 + 2 * c] | p[9 + 2 * c] << 8));
        sample(c, x, x == -32768);
      }
    }
  } else {
    std::istringstream in(dat);
    std::string line;
    while (std::getline(in, line)) {
      EXPECT_TRUE(!line.empty() && line.back() == '\r');
      // getline removes only the line feed. The carriage return must go too, or the last field
      // would fail as an integer.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      f = Split(line);
      EXPECT_EQ(f.size(), 2 + r.analogs.size());
      if (f.size() != 2 + r.analogs.size()) return r;
      r.sampleNumbers.push_back(Integer(f[0]));
      r.timeStamps.push_back(Integer(f[1]));
      for (size_t c = 0; c < r.analogs.size(); ++c) {
        const long x = Integer(f[2 + c]);
        sample(c, x, x == 99999);
      }
    }
  }
  EXPECT_EQ(long(r.sampleNumbers.size()), samples);
  // Samples are numbered from 1 without gaps, in both data forms.
  for (size_t k = 0; k < r.sampleNumbers.size(); ++k) {
    EXPECT_EQ(r.sampleNumbers[k], long(k) + 1);
  }
  return r;
}

// Stricter than ==, which takes 0.0 and -0.0 as equal, and unlike it a NaN matches a NaN of the
// same bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Exports observation `obs` of `path` in both data forms and reads them.
std::vector<Record> ExportBoth(const std::string& path, int obs) {
  std::vector<Record> records;
  for (bool binary : {false, true}) {
    testfile::TempFile base("event");
    std::vector<std::string> args = {
        "export",   path, std::to_string(obs), "--format",
        "comtrade", "-o", base.path()};
    if (binary) args.push_back("--binary");
    const RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    records.push_back(ReadRecord(ReadWholeFile(base.path() + ".cfg"),
                                 ReadWholeFile(base.path() + ".dat")));
    // The export adds the endings to the name given with -o, so the two files are removed by their
    // own names once read.
    std::remove((base.path() + ".cfg").c_str());
    std::remove((base.path() + ".dat").c_str());
  }
  return records;
}

void ExpectHostValues(const Record& r, const std::string& path, int record,
                      int channel, int series, size_t analog) {
  // The record argument is not the observation number given to the tool: the tests here export
  // observation 0 and ask the host for record 3.
  std::vector<double> host;
  ASSERT_TRUE(HostSeriesValues(path, record, channel, series, &host));
  ASSERT_LT(analog, r.analogs.size());
  const std::vector<double>& got = r.analogs[analog].values;
  ASSERT_EQ(got.size(), host.size());
  for (size_t k = 0; k < host.size(); ++k) {
    ASSERT_TRUE(SameBits(got[k], host[k]))
        << r.analogs[analog].id << " sample " << k << ": " << got[k]
        << " != " << host[k];
  }
}

TEST(ComtradeExport, SampleEventReadsBackAsTheHostValues) {
  for (const Record& r : ExportBoth(kSample, 0)) {
    EXPECT_EQ(r.station, "Feeder 7 substation monitor");
    ASSERT_EQ(r.analogs.size(), 6u);
    const char* ids[] = {"Va", "Vb", "Vc", "Ia", "Ib", "Ic"};
    const char* phases[] = {"A", "B", "C", "A", "B", "C"};
    for (size_t c = 0; c < 6; ++c) {
      EXPECT_EQ(r.analogs[c].id, ids[c]);
      EXPECT_EQ(r.analogs[c].phase, phases[c]);
      EXPECT_EQ(r.analogs[c].units, c < 3 ? "V" : "A");
      ExpectHostValues(r, kSample, 3, int(c), 1, c);
    }
    EXPECT_EQ(r.lineFrequency, 50.0);
    ASSERT_EQ(r.rates.size(), 1u);
    EXPECT_EQ(r.rates[0], std::make_pair(6400.0, 384L));
    EXPECT_EQ(r.first, "14/03/2024,09:26:53.120000");
    // The trigger lies 20 ms after the first sample, one cycle at 50 Hz or 128 sampling intervals
    // at 6400 per second.
    EXPECT_EQ(r.trigger, "14/03/2024,09:26:53.140000");
    ASSERT_GE(r.timeStamps.size(), 2u);
    // The exact interval is 156.25 microseconds; the time stamp is a whole number.
    EXPECT_EQ(r.timeStamps[1], 156);  // 1/6400 s in microseconds
  }
}

TEST(ComtradeExport, FieldEventKeepsBothSamplingRatesAndItsValues) {
  testfile::TempFile file("field-event.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::WaveformEventFile(), file.path()));
  for (const Record& r : ExportBoth(file.path(), 0)) {
    EXPECT_EQ(r.station, "Feeder 12  bay 3");  // no commas in a field
    ASSERT_EQ(r.analogs.size(), 3u);
    for (size_t c = 0; c < 3; ++c) {
      ExpectHostValues(r, file.path(), 3, int(c), 1, c);
      // The channel's offset must come through unchanged as b, not merely give matching values
      // together with a.
      EXPECT_EQ(r.analogs[c].b, fixtures::kEventOffset);
    }
    EXPECT_EQ(r.lineFrequency, 60.0);
    ASSERT_EQ(r.rates.size(), 2u);
    // The second number is cumulative: samples 1 to 257 belong to the first rate and the remaining
    // 127, 258 to 384, to the second.
    EXPECT_EQ(r.rates[0], std::make_pair(12800.0, 257L));
    EXPECT_EQ(r.rates[1], std::make_pair(6400.0, 384L));
    EXPECT_EQ(r.first, "21/09/2022,01:00:00.250000");
    EXPECT_EQ(r.trigger, "21/09/2022,01:00:00.260000");
  }
}

TEST(ComtradeExport, RefusesWhatIsNoWaveformAndAsksForTheName) {
  testfile::TempFile file("trend.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), file.path()));
  testfile::TempFile base("trend");
  const RunResult trend = RunTool(
      {"export", file.path(), "0", "--format", "comtrade", "-o", base.path()});
  EXPECT_EQ(trend.status, 1);
  EXPECT_EQ(trend.err, "corvalt: " + file.path() +
                           ": observation 0 holds no waveform channel; "
                           "COMTRADE records waveforms\n");
  const RunResult unnamed =
      RunTool({"export", kSample, "0", "--format", "comtrade"});
  // A missing -o is a usage error with status 2, while data that cannot be exported ends with
  // status 1.
  EXPECT_EQ(unnamed.status, 2);
  EXPECT_EQ(unnamed.err, "corvalt: " + kSample +
                             ": --format comtrade writes NAME.cfg and "
                             "NAME.dat: give -o NAME\n");
}

// A value that is not finite is written as the format's missing sample,
// 99999 in ASCII and -32768 in binary, and reads back as missing; the
// values around it read back exactly.
TEST(ComtradeWriter, MarksValuesThatAreNotFiniteAsMissing) {
  const ValueArray seconds = {0.0, 0.001, 0.002, 0.003};
  const ValueArray values = {1.5, NAN, -2.0, INFINITY};
  ComtradeRecord record;
  record.station = "station";
  record.device = "device";
  record.lineFrequency = 50.0;
  record.firstSampleTime = "21/09/2022,00:00:00.000000";
  record.triggerTime = record.firstSampleTime;
  // The record holds pointers to seconds and values, so both arrays must live until WriteComtrade
  // has returned.
  record.seconds = &seconds;
  record.analogs = {{"Va", "A", "", "V", &values, 0.0}};
  for (bool binary : {false, true}) {
    std::ostringstream cfg, dat;
    WriteComtrade(record, binary, cfg, dat);
    const Record r = ReadRecord(cfg.str(), dat.str());
    ASSERT_EQ(r.analogs.size(), 1u) << binary;
    const std::vector<double>& got = r.analogs[0].values;
    ASSERT_EQ(got.size(), values.size()) << binary;
    EXPECT_EQ(got[0], 1.5) << binary;
    EXPECT_TRUE(std::isnan(got[1])) << binary << ": " << got[1];
    EXPECT_EQ(got[2], -2.0) << binary;
    // Infinity comes back as NaN as well, because the one missing mark stands for both.
    EXPECT_TRUE(std::isnan(got[3])) << binary << ": " << got[3];
    if (!binary) {
      const std::vector<std::string> lines = Lines(dat.str());
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(Split(lines[1]).back(), "99999\r") << lines[1];
    }
  }
}

TEST(ScaleAnalog, FindsTheLatticeOfStoredIntegers) {
  struct Case {
    double step, offset;
  };
  for (const Case& c : {Case{0.1, 0.0}, Case{0.0123456789, -0.5},
                        Case{1.0 / 3, 7.25}, Case{2.5e-6, 0.0}}) {
    std::vector<double> values;
    // x passes through -4, 3 and 10, which share no factor, so no coarser step from the offset
    // fits all values. ScaleAnalog is given the offset but must find the step itself.
    for (int x = -3000; x <= 3000; x += 7)
      values.push_back(c.step * x + c.offset);
    const AnalogScaling s = ScaleAnalog(values, c.offset);
    EXPECT_TRUE(s.exact) << c.step;
    ASSERT_EQ(s.samples.size(), values.size());
    for (size_t k = 0; k < values.size(); ++k) {
      ASSERT_EQ(s.a * double(s.samples[k]) + s.b, values[k]) << c.step;
    }
  }
}

TEST(ScaleAnalog, QuantisesValuesOffAnyLatticeWithinHalfAStep) {
  std::vector<double> values;
  for (int k = 0; k < 1000; ++k)
    values.push_back(std::sin(k * 0.37) * 1e3 + 1e-3 * k * k);
  const AnalogScaling s = ScaleAnalog(values, 0.0);
  EXPECT_FALSE(s.exact);
  // The lower limit is -32767 so that -32768 stays free for the missing mark.
  EXPECT_GE(s.min, -32767);
  EXPECT_LE(s.max, 32767);
  for (size_t k = 0; k < values.size(); ++k) {
    // The factor 1.0001 leaves room for floating-point rounding when a value lies almost midway
    // between two samples.
    ASSERT_LE(std::fabs(s.a * s.samples[k] + s.b - values[k]),
              s.a / 2 * 1.0001);
  }
  const AnalogScaling missing = ScaleAnalog({1.0, NAN, 2.0}, 0.0);
  ASSERT_EQ(missing.samples.size(), 3u);
  // A missing value keeps its place in samples, so indices still match those of the input.
  EXPECT_EQ(missing.samples[1], kMissingSample);
}

// Values off any lattice take the whole range of the 16-bit samples: the
// least value is sample -32767, the greatest 32767, and each value lies
// within half of that finest step, (max - min) / 65534 / 2, of its sample.
TEST(ScaleAnalog, QuantisesToTheWholeRangeOfTheSamples) {
  struct Case {
    double lo, hi;
  };
  for (const Case& c : {Case{-1e3, 1e3}, Case{229.5, 231.25}, Case{0.0, 1e-6},
                        Case{-7.0, 3.0e5}}) {
    std::vector<double> values;
    for (int k = 0; k <= 1000; ++k) {
      values.push_back(c.lo + (c.hi - c.lo) * (0.5 + 0.5 * std::sin(k * 0.37)));
    }
    // The sine need not touch its extremes at whole k, so both ends are added to make lo and hi
    // the true least and greatest values.
    values.push_back(c.lo);
    values.push_back(c.hi);
    const AnalogScaling s = ScaleAnalog(values, 0.0);
    ASSERT_FALSE(s.exact) << c.lo;
    EXPECT_EQ(s.min, -32767) << c.lo;
    EXPECT_EQ(s.max, 32767) << c.lo;
    // From -32767 to 32767 there are 65534 steps: for -1000 to 1000 the step is about 0.0305.
    const double step = (c.hi - c.lo) / 65534.0;
    EXPECT_NEAR(s.a, step, step * 1e-9) << c.lo;
    ASSERT_EQ(s.samples.size(), values.size());
    for (size_t k = 0; k < values.size(); ++k) {
      ASSERT_LE(std::fabs(s.a * s.samples[k] + s.b - values[k]),
                step / 2 * 1.0001)
          << c.lo << " value " << k;
    }
  }
}

TEST(SampleRates, OneRunPerRateAndNoneForIrregularTimes) {
  std::vector<double> t;
  for (int k = 0; k < 10; ++k) t.push_back(k / 1000.0);
  // These continue from the tenth time, 0.009, at 2 ms spacing: 0.011 to 0.019. The interval
  // between samples 10 and 11 is already the longer one, yet sample 10 still closes the first run.
  for (int k = 1; k <= 5; ++k) t.push_back(0.009 + k / 500.0);
  const std::vector<SampleRate> rates = SampleRates(t);
  ASSERT_EQ(rates.size(), 2u);
  EXPECT_EQ(rates[0].rate, 1000.0);
  EXPECT_EQ(rates[0].lastSample, 10);
  EXPECT_EQ(rates[1].rate, 500.0);
  EXPECT_EQ(rates[1].lastSample, 15);
  // A time that goes backwards gives no rates at all, and neither does a single sample, which has
  // no interval to measure.
  EXPECT_TRUE(SampleRates({0.0, 1.0, 0.5}).empty());
  EXPECT_TRUE(SampleRates({0.0}).empty());
}

TEST(ComtradeTime, ReordersTheIsoText) {
  EXPECT_EQ(ComtradeTime("2024-03-14T09:26:53.120000"),
            "14/03/2024,09:26:53.120000");
  // Text that is not an ISO time gives an empty string instead of a rearranged one.
  EXPECT_EQ(ComtradeTime("invalid time (day 1, seconds inf)"), "");
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
