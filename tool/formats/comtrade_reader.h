// Reads a COMTRADE record (IEEE C37.111-1999): the configuration (.cfg)
// and the data (.dat, ASCII or binary), as the tool's own export writes it
// and as recorders write it. Only what a waveform observation keeps is
// read: the analog channels with their samples, multipliers and offsets,
// the sampling times, the first sample's and the trigger's times, station
// and device. Digital channels are counted and passed over.
#ifndef CORVALT_TOOL_COMTRADE_READER_H_
#define CORVALT_TOOL_COMTRADE_READER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/timestamp.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

struct ComtradeChannel {
  std::string id;
  std::string phase;
  std::string circuit;  // the circuit component monitored, may be empty
  std::string units;
  double a = 1.0;  // value = a * sample + b
  double b = 0.0;
  // The samples as stored; `whole` when every one is an integer (as the
  // 1999 revision stores them), `missing` when one is marked missing
  // (99999 in ASCII, -32768 in binary), which has no value.
  std::vector<double> samples;
  bool whole = true;
  bool missing = false;
};

struct ComtradeInput {
  std::string station;
  std::string device;
  double lineFrequency = 0.0;
  TIMESTAMPPQDIF firstSample;
  TIMESTAMPPQDIF trigger;
  std::vector<double> seconds;  // each sample's time after the first
  std::vector<ComtradeChannel> analogs;
};

// The .cfg and .dat that a path names: NAME, NAME.cfg or NAME.dat (either
// case of the suffix); false when it names neither form.
bool ComtradePaths(const std::string& path, std::string* cfg, std::string* dat);

// Throws ToolError naming the file and what is wrong with it: a line the
// configuration lacks or cannot hold, counts that disagree, a data file
// shorter than the configuration says.
ComtradeInput ReadComtrade(const std::string& cfgPath,
                           const std::string& datPath, Epoch epoch);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_COMTRADE_READER_H_
