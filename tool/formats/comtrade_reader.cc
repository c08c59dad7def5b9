// Field rules of the 1999 revision: comma-separated fields, lines ended by
// CR LF (LF alone is read too); sample numbers count from 1; time stamps
// count timemult microseconds from the first sample; binary data is
// little-endian, a 32-bit sample number and time stamp, then a 16-bit two's
// complement sample per analog channel and 16 digital channels per 16-bit
// word. When the configuration gives sampling rates, they give the times;
// otherwise the time stamps do.
#include "tool/formats/comtrade_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/coding.h"
#include "tool/time_parse.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

// Turns a COMTRADE configuration and its data file into one ComtradeInput with raw samples per
// analog channel and a time in seconds per sample. The configuration is read first, strictly line
// by line, because it gives the channel counts, the sample count and the data type needed to lay
// out the data. The binary or ASCII reader then fills the channels and the time stamps, and the
// times are worked out last, from the rates or from those stamps. Errors are thrown as ToolError
// with the name of the file concerned.
constexpr int32_t kBinaryMissing = -32768;
constexpr double kAsciiMissing = 99999.0;
// Far more than any recorder's channels or rates; it bounds what a
// hostile configuration can make the reader reserve.
constexpr int64_t kMaxChannels = 100000;

// There is one field more than there are commas, so even an empty line gives one empty field and
// callers may use f[0] without a check. Quotes have no special meaning.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// The whole trimmed text must be a finite number: "12x", an empty field, "inf" and "nan" are
// refused. On failure *out may already hold what strtod made of the text, so a caller that goes on
// must set its own value.
bool ReadNumber(const std::string& text, double* out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *out = std::strtod(t.c_str(), &end);
  return end != nullptr && *end == 0 && errno != ERANGE && std::isfinite(*out);
}

// Takes whole numbers from 0 to 4e9, also when written as "3.0". The upper limit keeps the
// conversion exact and sums of two counts far from overflow. On failure *out is left alone.
bool ReadCount(const std::string& text, int64_t* out) {
  double v = 0.0;
  if (!ReadNumber(text, &v) || v < 0 || v != std::floor(v) || v > 4e9) {
    return false;
  }
  *out = int64_t(v);
  return true;
}

// "12A" or "4D": the count before the letter.
bool ReadTypedCount(const std::string& text, char letter, int64_t* out) {
  const std::string t = Trim(text);
  // At least one character must come before the letter, so "A" alone is refused. The letter may be
  // in either case.
  if (t.size() < 2 ||
      std::toupper(static_cast<unsigned char>(t.back())) != letter) {
    return false;
  }
  return ReadCount(t.substr(0, t.size() - 1), out);
}

// Hands out the configuration's lines in order, split into fields. next_ is the index of the line
// to come, which is also the number, counted from 1, of the line last returned; LineError relies
// on this to name the line just read.
class ConfigLines {
 public:
  ConfigLines(const std::string& path, const std::string& text) : path_(path) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // getline removes only the LF, and a CR left behind would stick to the last field, which
      // Trim does not strip of it.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
    // Trailing empty lines say nothing.
    while (!lines_.empty() && Trim(lines_.back()).empty()) lines_.pop_back();
  }

  // The next line's fields; throws when the configuration has ended.
  std::vector<std::string> Next(const std::string& what) {
    if (next_ >= lines_.size()) {
      throw Error("ends before " + what);
    }
    return SplitFields(lines_[next_++]);
  }
  bool AtEnd() const { return next_ >= lines_.size(); }
  size_t Remaining() const { return lines_.size() - next_; }
  size_t LineNumber() const { return next_; }

  ToolError Error(const std::string& what) const {
    ToolError e("not a COMTRADE configuration: " + what);
    e.SetFileIfUnset(path_);
    return e;
  }
  ToolError LineError(const std::string& what) const {
    return Error("line " + std::to_string(next_) + ": " + what);
  }

 private:
  std::string path_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

std::string ReadWhole(const std::string& path, int64_t* size) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    ToolError e(std::string("cannot open: ") + std::strerror(errno));
    e.SetFileIfUnset(path);
    throw e;
  }
  // Directories and pipes are refused before the open, which on a pipe could wait for a writer.
  if (!S_ISREG(info.st_mode)) {
    ToolError e("not a regular file");
    e.SetFileIfUnset(path);
    throw e;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ToolError e(std::string("cannot open: ") + std::strerror(errno));
    e.SetFileIfUnset(path);
    throw e;
  }
  std::ostringstream text;
  text << in.rdbuf();
  *size = int64_t(info.st_size);
  return text.str();
}

// One run of samples taken at the same rate. lastSample counts from the start of the record, not
// of the run: "1000,100" then "200,150" means samples 1 to 100 at 1000 Hz and 101 to 150 at 200
// Hz.
struct Rate {
  double rate;
  int64_t lastSample;
};

// What the data readers need besides the result itself; only input is handed to the caller. Empty
// rates mean that the time stamps give the times.
struct Config {
  ComtradeInput input;
  // Digital channels are counted but not kept; the count is needed for the width of a data row.
  int64_t digitals = 0;
  std::vector<Rate> rates;
  int64_t samples = 0;
  bool binary = false;
  double timemult = 1.0;
};

void ReadAnalog(ConfigLines& lines, int64_t number, ComtradeChannel* c) {
  const std::vector<std::string> f =
      lines.Next("analog channel " + std::to_string(number));
  // The first seven fields are the ones used, so a longer line is accepted and its other fields
  // are not looked at.
  if (f.size() < 10) {
    throw lines.LineError("an analog channel has 10 or 13 fields, not " +
                          std::to_string(f.size()));
  }
  int64_t index = 0;
  // Data columns are matched to channels by position, so a number out of sequence would attach
  // samples to the wrong channel.
  if (!ReadCount(f[0], &index) || index != number) {
    throw lines.LineError("analog channel " + std::to_string(number) +
                          " is numbered \"" + Trim(f[0]) + "\"");
  }
  c->id = Trim(f[1]);
  c->phase = Trim(f[2]);
  c->circuit = Trim(f[3]);
  c->units = Trim(f[4]);
  // The multiplier and offset are stored beside the samples, which are kept raw and not scaled
  // here.
  if (!ReadNumber(f[5], &c->a) || !ReadNumber(f[6], &c->b)) {
    throw lines.LineError("analog channel " + std::to_string(number) +
                          ": its multiplier or offset is no number");
  }
}

void ReadRates(ConfigLines& lines, Config* config) {
  int64_t count = 0;
  const std::vector<std::string> f = lines.Next("the number of rates");
  // Each rate has a line of its own, so a count above the lines left is refused before anything is
  // read for it.
  if (!ReadCount(f[0], &count) || count > kMaxChannels ||
      size_t(count) > lines.Remaining()) {
    throw lines.LineError("the number of sampling rates is \"" + Trim(f[0]) +
                          "\"");
  }
  // A count of 0 is still followed by one line, which gives the number of samples: "0" and then
  // "0,500" means 500 samples timed by their stamps.
  const int64_t lines_to_read = count == 0 ? 1 : count;
  int64_t previous = 0;
  for (int64_t i = 0; i < lines_to_read; ++i) {
    const std::vector<std::string> r =
        lines.Next("sampling rate " + std::to_string(i + 1));
    Rate rate{0.0, 0};
    // Sample numbers may repeat, which makes an empty run, but not go back, since SampleTimes
    // walks the runs in one pass.
    if (r.size() < 2 || !ReadNumber(r[0], &rate.rate) || rate.rate < 0 ||
        !ReadCount(r[1], &rate.lastSample) || rate.lastSample < previous) {
      throw lines.LineError("a sampling rate line is \"rate,last sample\"");
    }
    previous = rate.lastSample;
    if (count > 0) {
      // SampleTimes divides by the rate, so 0 is accepted only on the line of a configuration
      // without rates, where it is not stored.
      if (rate.rate <= 0) throw lines.LineError("a sampling rate of 0");
      config->rates.push_back(rate);
    }
  }
  // The last line's sample number is the total for the whole record.
  config->samples = previous;
}

// The lines have no keys and are known only by their order, so each call of Next must stay in its
// place; one more or one fewer would shift the meaning of all that follow.
Config ReadConfig(const std::string& path, Epoch epoch) {
  int64_t size = 0;
  ConfigLines lines(path, ReadWhole(path, &size));
  Config config;
  ComtradeInput& in = config.input;
  std::vector<std::string> f = lines.Next("the station line");
  in.station = Trim(f[0]);
  if (f.size() > 1) in.device = Trim(f[1]);
  f = lines.Next("the channel counts");
  int64_t total = 0, analogs = 0;
  if (f.size() < 3 || !ReadCount(f[0], &total) ||
      !ReadTypedCount(f[1], 'A', &analogs) ||
      !ReadTypedCount(f[2], 'D', &config.digitals)) {
    throw lines.LineError("the channel counts are \"TT,##A,##D\"");
  }
  if (total != analogs + config.digitals) {
    throw lines.LineError(std::to_string(total) + " channels are not " +
                          std::to_string(analogs) + " analog and " +
                          std::to_string(config.digitals) + " digital");
  }
  // Every channel has a line of its own, so the counts cannot pass the
  // lines there are.
  if (analogs > kMaxChannels || config.digitals > kMaxChannels ||
      size_t(analogs + config.digitals) > lines.Remaining()) {
    throw lines.LineError("the configuration has no line for each of its " +
                          std::to_string(total) + " channels");
  }
  in.analogs.resize(size_t(analogs));
  for (int64_t i = 0; i < analogs; ++i) {
    ReadAnalog(lines, i + 1, &in.analogs[size_t(i)]);
  }
  for (int64_t i = 0; i < config.digitals; ++i) {
    // The line is read to move past it. Its contents are dropped, but skipping the call would make
    // the next digital channel pass for the line frequency.
    f = lines.Next("digital channel " + std::to_string(i + 1));
    if (f.size() < 3) {
      throw lines.LineError("a digital channel has 3 or 5 fields");
    }
  }
  f = lines.Next("the line frequency");
  // A frequency that cannot be read is not an error. It is set to 0 here because ReadNumber may
  // have left part of a number behind.
  if (!ReadNumber(f[0], &in.lineFrequency)) in.lineFrequency = 0.0;
  ReadRates(lines, &config);
  f = lines.Next("the first sample's time");
  // The comma between date and time has split them into two fields, so they are joined again for
  // the parser.
  const std::string first = Trim(f.size() > 1 ? f[0] + "," + f[1] : f[0]);
  if (!ParseComtradeTime(first, epoch, &in.firstSample)) {
    throw lines.LineError("the first sample's time \"" + first +
                          "\" is not dd/mm/yyyy,hh:mm:ss.ssssss");
  }
  f = lines.Next("the trigger time");
  const std::string trigger = Trim(f.size() > 1 ? f[0] + "," + f[1] : f[0]);
  if (!ParseComtradeTime(trigger, epoch, &in.trigger)) {
    throw lines.LineError("the trigger time \"" + trigger +
                          "\" is not dd/mm/yyyy,hh:mm:ss.ssssss");
  }
  f = lines.Next("the data file type");
  std::string type = Trim(f[0]);
  for (char& c : type) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (type != "ASCII" && type != "BINARY") {
    throw lines.LineError("the data file type \"" + Trim(f[0]) +
                          "\" is neither ASCII nor BINARY");
  }
  config.binary = type == "BINARY";
  // The multiplier's line may be absent; it then stays 1, and the stamps count single
  // microseconds.
  if (!lines.AtEnd()) {
    f = lines.Next("the time multiplier");
    if (!ReadNumber(f[0], &config.timemult) || !(config.timemult > 0)) {
      throw lines.LineError("the time multiplier is no positive number");
    }
  }
  return config;
}

ToolError DataError(const std::string& path, const std::string& what) {
  ToolError e("COMTRADE data: " + what);
  e.SetFileIfUnset(path);
  return e;
}

// A missing sample still takes its place, as NaN, so that index k means the same moment in every
// channel. It leaves whole as it was.
void Keep(ComtradeChannel* c, double sample, bool missing) {
  if (missing) {
    c->missing = true;
    c->samples.push_back(std::nan(""));
    return;
  }
  // whole stays true while each sample is an integer of magnitude up to 2147483647: 12 keeps it,
  // 12.5 and -2147483648 clear it.
  if (sample != std::floor(sample) || std::fabs(sample) > 2147483647.0) {
    c->whole = false;
  }
  c->samples.push_back(sample);
}

void ReadBinary(const std::string& path, const std::string& data,
                Config* config, std::vector<double>* stamps) {
  std::vector<ComtradeChannel>& analogs = config->input.analogs;
  // Rounded up to full words: 16 digital channels take one word, 17 take two.
  const int64_t words = (config->digitals + 15) / 16;
  // With 4 analog and 17 digital channels a row is 8 + 8 + 4 = 20 bytes.
  const int64_t width = 8 + 2 * int64_t(analogs.size()) + 2 * words;
  // The division drops an incomplete last row. The check below must come before the loop, as it
  // keeps every row read inside the data; rows beyond the configured count are ignored.
  const int64_t have = int64_t(data.size()) / width;
  if (have < config->samples) {
    throw DataError(path, "holds " + std::to_string(have) + " samples of the " +
                              std::to_string(config->samples) +
                              " the configuration gives");
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  // Reserved after the check, so the memory is bounded by the samples the file really holds and
  // not by the configuration's claim.
  for (auto& c : analogs) c.samples.reserve(size_t(config->samples));
  stamps->reserve(size_t(config->samples));
  for (int64_t k = 0; k < config->samples; ++k) {
    const uint8_t* row = bytes + k * width;
    const uint32_t stamp = DecodeFixed32(row + 4);
    // A stamp of all one bits means that none was recorded. NaN marks it, which matters only when
    // no rates are given.
    stamps->push_back(stamp == UINT32_MAX ? std::nan("") : double(stamp));
    for (size_t i = 0; i < analogs.size(); ++i) {
      // The cast reads the 16 bits as signed: 0xFFFF becomes -1, and 0x8000 becomes -32768, the
      // missing mark.
      const int16_t x = int16_t(DecodeFixed16(row + 8 + 2 * i));
      Keep(&analogs[i], double(x), x == kBinaryMissing);
    }
  }
}

void ReadAscii(const std::string& path, const std::string& data, Config* config,
               std::vector<double>* stamps) {
  std::vector<ComtradeChannel>& analogs = config->input.analogs;
  std::istringstream in(data);
  std::string line;
  int64_t k = 0;
  const size_t fields = 2 + analogs.size() + size_t(config->digitals);
  // k is tested first, so reading stops at the configured count and later lines are not looked at.
  while (k < config->samples && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are passed over without counting as samples.
    if (Trim(line).empty()) continue;
    const std::vector<std::string> f = SplitFields(line);
    if (f.size() < fields) {
      throw DataError(path, "sample " + std::to_string(k + 1) + " has " +
                                std::to_string(f.size()) + " fields, not " +
                                std::to_string(fields));
    }
    double stamp = 0.0;
    // An unreadable stamp does not fail here, since rates may give the times; without them
    // ReadComtrade refuses the NaN.
    if (!ReadNumber(f[1], &stamp)) stamp = std::nan("");
    stamps->push_back(stamp);
    for (size_t i = 0; i < analogs.size(); ++i) {
      double x = 0.0;
      const bool empty = Trim(f[2 + i]).empty();
      // An empty field is a missing sample, but text that is no number is an error.
      if (!empty && !ReadNumber(f[2 + i], &x)) {
        throw DataError(path, "sample " + std::to_string(k + 1) +
                                  ": analog value \"" + Trim(f[2 + i]) +
                                  "\" is no number");
      }
      Keep(&analogs[i], x, empty || x == kAsciiMissing);
    }
    ++k;
  }
  if (k < config->samples) {
    throw DataError(path, "holds " + std::to_string(k) + " samples of the " +
                              std::to_string(config->samples) +
                              " the configuration gives");
  }
}

// Each sample's time from the rates, or from the time stamps when the
// configuration gives none.
void SampleTimes(const Config& config, const std::vector<double>& stamps,
                 std::vector<double>* seconds) {
  seconds->reserve(size_t(config.samples));
  if (config.rates.empty()) {
    // Times count from the first stamp: with a multiplier of 1, stamps 500 and 1500 give 0 and
    // 0.001 s. If the first stamp is NaN, every time becomes NaN.
    const double first = stamps.empty() ? 0.0 : stamps.front();
    for (double s : stamps) {
      seconds->push_back((s - first) * config.timemult * 1e-6);
    }
    return;
  }
  // The step into a sample is that of the run the sample belongs to, so
  // each run counts from the last sample of the run before it.
  double baseTime = 0.0;
  int64_t baseSample = 0;
  int64_t k = 0;
  // With rates 1000 up to sample 3 and 500 up to sample 5, the first run gives 0, 0.001 and 0.002.
  // The base then moves to index 2 at 0.002 s, and the second run gives 0.004 and 0.006.
  for (const Rate& r : config.rates) {
    for (; k < r.lastSample && k < config.samples; ++k) {
      seconds->push_back(baseTime + double(k - baseSample) / r.rate);
    }
    // A first run that ends at sample 0 leaves seconds empty, and back() must not be called on it.
    // A later empty run sets the same base again.
    if (k > 0) {
      baseSample = k - 1;
      baseTime = seconds->back();
    }
  }
}

}  // namespace

bool ComtradePaths(const std::string& path, std::string* cfg,
                   std::string* dat) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  std::string base = path;
  std::string suffix;
  // The dot counts only after the last slash, so a dot in a directory's name is not taken for a
  // suffix.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    suffix = path.substr(dot + 1);
    for (char& c : suffix)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    base = path.substr(0, dot);
  }
  if (suffix != "cfg" && suffix != "dat") return false;
  // The case of the last letter sets that of both suffixes: "X.DAT" pairs with "X.CFG", "x.dat"
  // with "x.cfg".
  const bool upper = path.back() == 'G' || path.back() == 'T';
  *cfg = base + (upper ? ".CFG" : ".cfg");
  *dat = base + (upper ? ".DAT" : ".dat");
  return true;
}

ComtradeInput ReadComtrade(const std::string& cfgPath,
                           const std::string& datPath, Epoch epoch) {
  Config config = ReadConfig(cfgPath, epoch);
  int64_t size = 0;
  const std::string data = ReadWhole(datPath, &size);
  std::vector<double> stamps;
  if (config.binary) {
    ReadBinary(datPath, data, &config, &stamps);
  } else {
    ReadAscii(datPath, data, &config, &stamps);
  }
  // Both data readers accept a configured count of 0, so an empty record is refused here.
  if (config.samples == 0) throw DataError(datPath, "no samples");
  SampleTimes(config, stamps, &config.input.seconds);
  // This catches the NaN stamps that the data readers let through. When rates gave the times, a
  // missing stamp has no effect.
  for (double s : config.input.seconds) {
    if (!std::isfinite(s)) {
      throw DataError(datPath, "a sample without a time stamp");
    }
  }
  return std::move(config.input);
}

}  // namespace tool
}  // namespace corvalt
