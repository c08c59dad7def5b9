// The trend plots of a report page: one plot per quantity (a quantity
// measured with its characteristic and units, "voltage RMS [V]"), each
// channel in it as its average inside its min..max band in its phase's
// colour, the same channel of every observation and file joined in time
// order, and gaps longer than 1.5 recording intervals drawn as gaps.
// Each observation's values are reduced as they are added, so what is
// kept does not grow with the length of a recording.
#ifndef CORVALT_TOOL_REPORT_TREND_PLOTS_H_
#define CORVALT_TOOL_REPORT_TREND_PLOTS_H_

#include <map>
#include <string>
#include <vector>

#include "tool/report/plot.h"

namespace corvalt {
namespace tool {
namespace report {

// One channel of one observation. Times are seconds since 1970-01-01 of
// the stored clock, ascending; min, avg and max have one value per time
// or are empty when the channel stores no such series.
struct TrendTrace {
  std::string quantity;  // "voltage RMS"
  std::string units;     // "V"
  std::string channel;   // "Va RMS"
  int phase = 0;
  std::vector<double> times;
  std::vector<double> min;
  std::vector<double> avg;
  std::vector<double> max;
};

// Pixel columns a trend is reduced to.
constexpr int kTrendColumns = 1600;

class TrendPlots {
 public:
  // A trace without times or without any of min, avg and max is ignored.
  void Add(const TrendTrace& trace);
  // Takes what `other` was given as if its traces were added here, after
  // this one's: the plots of files read apart, joined in file order.
  void Merge(TrendPlots&& other);
  // The plots in order of their quantities' first appearance; ids are
  // "trend-N".
  std::vector<Plot> Build() const;

 private:
  // A piece of one channel's trend: its values reduced, NaN rows at gaps.
  struct Piece {
    double interval = 0.0;
    std::vector<double> x;
    std::vector<double> min, avg, max;  // NaN where not stored
  };
  struct Channel {
    std::string name;
    int phase = 0;
    std::vector<Piece> pieces;
  };
  struct Quantity {
    std::string title;
    std::string units;
    std::vector<Channel> channels;
  };
  // The channel of that name in the plot of that quantity, both made
  // (last) when not there yet.
  Channel* ChannelOf(const std::string& title, const std::string& units,
                     const std::string& name, int phase);

  std::vector<Quantity> quantities_;
};

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_TREND_PLOTS_H_
