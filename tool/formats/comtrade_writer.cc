// Field rules of the 1999 revision: lines end in CR LF; texts hold no
// commas; sample numbers count from 1; time stamps are whole multiples of
// timemult microseconds after the first sample; binary data is little-endian
// with a 32-bit sample number and time stamp and a 16-bit two's complement
// sample per analog channel.
#include "tool/formats/comtrade_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/coding.h"
#include "tool/number_format.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

constexpr int32_t kSampleLimit = 32767;
constexpr double kMaxTimeStamp = 4294967294.0;  // 0xFFFFFFFF means missing
constexpr size_t kMaxRates = 999;
constexpr const char* kLineEnd = "\r\n";

// A text field: no separators or line breaks, printable ASCII, at most
// `limit` characters.
std::string Field(const std::string& text, size_t limit) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (out.size() == limit) break;
    out += c == ',' || c < 0x20 ? ' ' : c >= 0x7f ? '?' : ch;
  }
  return out;
}

std::string Number(double v) { return FormatDouble(v); }

// Every finite value is a * x + b for a whole x within the sample range,
// computed as the reader computes it.
bool Reproduces(const ValueArray& values, double a, double b,
                std::vector<int32_t>* samples) {
  if (!(a > 0.0) || !std::isfinite(a)) return false;
  samples->clear();
  for (double v : values) {
    if (!std::isfinite(v)) {
      samples->push_back(kMissingSample);
      continue;
    }
    const double q = std::nearbyint((v - b) / a);
    if (!(std::fabs(q) <= kSampleLimit)) return false;
    const int32_t x = int32_t(q);
    if (a * double(x) + b != v) return false;
    samples->push_back(x);
  }
  return true;
}

// The spacing of the lattice through b that holds every value: the
// smallest distance between two values, or a whole fraction of it, that
// every value's distance from b is a whole multiple of; 0 when none is.
double LatticeStep(const std::vector<double>& sorted, double b) {
  double smallest = 0.0;
  for (size_t i = 1; i < sorted.size(); ++i) {
    const double d = sorted[i] - sorted[i - 1];
    if (d > 0.0 && (smallest == 0.0 || d < smallest)) smallest = d;
  }
  if (smallest == 0.0) return sorted.front() != b ? sorted.front() - b : 0.0;
  for (int parts = 1; parts <= 64; ++parts) {
    const double step = smallest / parts;
    bool whole = true;
    for (double u : sorted) {
      const double q = (u - b) / step;
      if (!(std::fabs(q) <= kSampleLimit) ||
          std::fabs(q - std::nearbyint(q)) > 1e-6) {
        whole = false;
        break;
      }
    }
    if (whole) return step;
  }
  return 0.0;
}

// The multiplier a for offset b: the lattice step, found from the value
// farthest from b, tried to the last bit.
bool FindLattice(const ValueArray& values, const std::vector<double>& sorted,
                 double b, AnalogScaling* scaling) {
  const double step = LatticeStep(sorted, b);
  if (step == 0.0) return false;
  const double far =
      std::fabs(sorted.front() - b) > std::fabs(sorted.back() - b)
          ? sorted.front()
          : sorted.back();
  const double steps = std::nearbyint((far - b) / step);
  if (steps == 0.0) return false;
  double a = std::fabs((far - b) / steps);
  for (int i = 0; i < 3; ++i) a = std::nextafter(a, 0.0);
  for (int i = 0; i < 7; ++i, a = std::nextafter(a, HUGE_VAL)) {
    if (Reproduces(values, a, b, &scaling->samples)) {
      scaling->a = a;
      scaling->b = b;
      scaling->exact = true;
      return true;
    }
  }
  return false;
}

void Quantise(const ValueArray& values, double lo, double hi,
              AnalogScaling* scaling) {
  scaling->b = lo / 2 + hi / 2;
  scaling->a = hi > lo ? (hi - lo) / (2.0 * kSampleLimit) : 1.0;
  scaling->exact = hi == lo;
  scaling->samples.clear();
  for (double v : values) {
    if (!std::isfinite(v)) {
      scaling->samples.push_back(kMissingSample);
      continue;
    }
    const double q = std::nearbyint((v - scaling->b) / scaling->a);
    scaling->samples.push_back(int32_t(
        std::max(-double(kSampleLimit), std::min(double(kSampleLimit), q))));
  }
}

double RoundedRate(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", rate);
  return std::strtod(text, nullptr);
}

void PutDate(std::ostream& cfg, const std::string& time) {
  cfg << time << kLineEnd;
}

void WriteCfg(const ComtradeRecord& record,
              const std::vector<AnalogScaling>& scalings,
              const std::vector<SampleRate>& rates, int64_t samples,
              double timemult, bool binary, std::ostream& cfg) {
  cfg << Field(record.station, 64) << ',' << Field(record.device, 64) << ",1999"
      << kLineEnd;
  const size_t analogs = record.analogs.size();
  cfg << analogs << ',' << analogs << "A,0D" << kLineEnd;
  for (size_t i = 0; i < analogs; ++i) {
    const ComtradeAnalog& channel = record.analogs[i];
    const AnalogScaling& s = scalings[i];
    cfg << (i + 1) << ',' << Field(channel.id, 64) << ','
        << Field(channel.phase, 2) << ',' << Field(channel.circuit, 64) << ','
        << Field(channel.units, 32) << ',' << Number(s.a) << ',' << Number(s.b)
        << ",0," << s.min << ',' << s.max << ",1,1,P" << kLineEnd;
  }
  cfg << Number(record.lineFrequency) << kLineEnd;
  cfg << rates.size() << kLineEnd;
  if (rates.empty()) {
    cfg << "0," << samples << kLineEnd;
  } else {
    for (const SampleRate& r : rates) {
      cfg << Number(r.rate) << ',' << r.lastSample << kLineEnd;
    }
  }
  PutDate(cfg, record.firstSampleTime);
  PutDate(cfg, record.triggerTime);
  cfg << (binary ? "BINARY" : "ASCII") << kLineEnd;
  cfg << Number(timemult) << kLineEnd;
}

}  // namespace

AnalogScaling ScaleAnalog(const ValueArray& values, double storedOffset) {
  AnalogScaling scaling;
  std::vector<double> sorted;
  for (double v : values) {
    if (std::isfinite(v)) sorted.push_back(v);
  }
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (sorted.empty()) {
    Quantise(values, 0.0, 0.0, &scaling);
  } else {
    // The stored offset reproduces the values when the stored samples were
    // integers; zero and the extremes cover lattices the offset misses.
    const double lo = sorted.front();
    const double hi = sorted.back();
    bool found = false;
    for (double b : {storedOffset, 0.0, lo, hi}) {
      if (FindLattice(values, sorted, b, &scaling)) {
        found = true;
        break;
      }
    }
    if (!found) Quantise(values, lo, hi, &scaling);
  }
  bool any = false;
  for (int32_t x : scaling.samples) {
    if (x == kMissingSample) continue;
    scaling.min = any ? std::min(scaling.min, x) : x;
    scaling.max = any ? std::max(scaling.max, x) : x;
    any = true;
  }
  return scaling;
}

std::vector<SampleRate> SampleRates(const ValueArray& seconds) {
  std::vector<SampleRate> rates;
  const size_t n = seconds.size();
  if (n < 2) return rates;
  size_t runStart = 0;  // the run's first sample
  double step = seconds[1] - seconds[0];
  auto close = [&](size_t last) {
    const double span = seconds[last] - seconds[runStart];
    rates.push_back(
        {RoundedRate(double(last - runStart) / span), int64_t(last) + 1});
  };
  for (size_t k = 1; k < n; ++k) {
    const double d = seconds[k] - seconds[k - 1];
    if (!(d > 0.0) || !std::isfinite(d)) return {};
    if (std::fabs(d - step) > 1e-6 * step) {
      close(k - 1);
      if (rates.size() > kMaxRates) return {};
      runStart = k - 1;
      step = d;
    }
  }
  close(n - 1);
  if (rates.size() > kMaxRates) return {};
  return rates;
}

std::string ComtradeTime(const std::string& iso) {
  // yyyy-mm-ddThh:mm:ss.ssssss
  if (iso.size() != 26 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T') {
    return std::string();
  }
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) +
         "," + iso.substr(11);
}

void WriteComtrade(const ComtradeRecord& record, bool binary, std::ostream& cfg,
                   std::ostream& dat) {
  const ValueArray& seconds = *record.seconds;
  const int64_t samples = int64_t(seconds.size());
  if (samples == 0) throw ToolError("no samples to write");
  if (samples > int64_t(UINT32_MAX) - 1) {
    throw ToolError("more samples than COMTRADE counts");
  }
  std::vector<AnalogScaling> scalings;
  for (const ComtradeAnalog& channel : record.analogs) {
    scalings.push_back(ScaleAnalog(*channel.values, channel.storedOffset));
  }
  const std::vector<SampleRate> rates = SampleRates(seconds);
  const double span = (seconds.back() - seconds.front()) * 1e6;
  double timemult = 1.0;
  while (std::isfinite(span) && span / timemult > kMaxTimeStamp) {
    timemult *= 10.0;
  }
  WriteCfg(record, scalings, rates, samples, timemult, binary, cfg);

  std::string line;
  uint8_t word[4];
  for (int64_t k = 0; k < samples; ++k) {
    const double stamp =
        std::nearbyint((seconds[size_t(k)] - seconds.front()) * 1e6 / timemult);
    const uint32_t timeStamp =
        stamp >= 0.0 && stamp <= kMaxTimeStamp ? uint32_t(stamp) : UINT32_MAX;
    if (binary) {
      EncodeFixed32(word, uint32_t(k + 1));
      dat.write(reinterpret_cast<const char*>(word), 4);
      EncodeFixed32(word, timeStamp);
      dat.write(reinterpret_cast<const char*>(word), 4);
      for (const AnalogScaling& s : scalings) {
        const int32_t x = size_t(k) < s.samples.size() ? s.samples[size_t(k)]
                                                       : kMissingSample;
        EncodeFixed16(word, uint16_t(int16_t(x)));
        dat.write(reinterpret_cast<const char*>(word), 2);
      }
      continue;
    }
    line = std::to_string(k + 1) + ',' + std::to_string(timeStamp);
    for (const AnalogScaling& s : scalings) {
      const int32_t x =
          size_t(k) < s.samples.size() ? s.samples[size_t(k)] : kMissingSample;
      // The ASCII form marks a missing sample with 99999.
      line += ',' + std::to_string(x == kMissingSample ? 99999 : x);
    }
    dat << line << kLineEnd;
  }
}

}  // namespace tool
}  // namespace corvalt
