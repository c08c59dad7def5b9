// A waveform record in COMTRADE (IEEE C37.111-1999): the configuration
// (.cfg) and the data (.dat, ASCII or binary). Each analog channel stores
// 16-bit samples x with a multiplier a and an offset b, value = a * x + b;
// where the values lie on such a lattice (samples stored as integers with
// a scale and offset, as recorders do) a and b reproduce them exactly.
#ifndef CORVALT_TOOL_COMTRADE_WRITER_H_
#define CORVALT_TOOL_COMTRADE_WRITER_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/value_array.h"

namespace corvalt {
namespace tool {

using model::ValueArray;

struct ComtradeAnalog {
  std::string id;       // channel identifier
  std::string phase;    // "A", "B", "C", "N", "AB", ... or empty
  std::string circuit;  // circuit component being monitored, may be empty
  std::string units;    // "V", "A", ...
  const ValueArray* values = nullptr;
  // The offset the values were stored with, when known: tried first as b.
  double storedOffset = 0.0;
};

struct ComtradeRecord {
  std::string station;
  std::string device;
  double lineFrequency = 0.0;
  // "dd/mm/yyyy,hh:mm:ss.ssssss": the first sample and the trigger.
  std::string firstSampleTime;
  std::string triggerTime;
  // Each sample's time in seconds; samples' times in the .dat count from
  // the first.
  const ValueArray* seconds = nullptr;
  std::vector<ComtradeAnalog> analogs;
};

// The multiplier, offset and samples of one analog channel.
struct AnalogScaling {
  double a = 1.0;
  double b = 0.0;
  int32_t min = 0;
  int32_t max = 0;
  // a * x + b gives back every value exactly; otherwise the values are
  // quantised to 65535 steps between their minimum and maximum.
  bool exact = false;
  std::vector<int32_t> samples;  // kMissingSample for a value not finite
};
constexpr int32_t kMissingSample = -32768;
AnalogScaling ScaleAnalog(const ValueArray& values, double storedOffset);

// A run of samples at one rate: `rate` samples per second up to sample
// number `lastSample` (from 1).
struct SampleRate {
  double rate;
  int64_t lastSample;
};
// The rates of a time series, one per run of equal steps; empty when the
// steps vary too much to list (more than 999 runs), which COMTRADE states
// as no fixed rate and time stamps that count.
std::vector<SampleRate> SampleRates(const ValueArray& seconds);

// "dd/mm/yyyy,hh:mm:ss.ssssss" from "yyyy-mm-ddThh:mm:ss.ssssss"; empty
// when the text is not of that form.
std::string ComtradeTime(const std::string& iso);

// Writes both files. Throws ToolError when the record cannot be written
// (no samples, more samples than the format counts).
void WriteComtrade(const ComtradeRecord& record, bool binary, std::ostream& cfg,
                   std::ostream& dat);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_COMTRADE_WRITER_H_
