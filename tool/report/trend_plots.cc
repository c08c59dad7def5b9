// Trend plots as min/avg/max bands with gaps.
#include "tool/report/trend_plots.h"

#include <algorithm>
#include <cmath>

#include "tool/report/minmax_reduce.h"
#include "tool/report/phase_colors.h"
#include "tool/report/trend_gaps.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Collects trend traces and turns them into plots. Add breaks one trace at its gaps, reduces it
// and files it as a piece under its quantity and channel; Merge moves pieces over from another
// collection. Build leaves the stored pieces unchanged: per channel it sorts them by start, joins
// and reduces them again, then lays all channels of a quantity on one shared x axis. A series
// whose length differs from that of the times becomes all NaN, so the three series of a trace keep
// equal lengths.
std::vector<double> OrNaN(const std::vector<double>& values, size_t n) {
  if (values.size() == n) return values;
  return std::vector<double>(n, NAN);
}

// The channel's pieces joined in time order, a NaN row wherever the step
// from one piece to the next is a gap.
struct Joined {
  std::vector<double> x, min, avg, max;
};

void AppendRow(Joined* out, double x, double lo, double mid, double hi) {
  out->x.push_back(x);
  out->min.push_back(lo);
  out->avg.push_back(mid);
  out->max.push_back(hi);
}

}  // namespace

// The returned pointer points into vectors that later calls may grow, so use it before calling
// this again. Units are part of a quantity's identity, so one title with two units gives two
// plots. A channel is found by name alone and keeps the phase it was first given.
TrendPlots::Channel* TrendPlots::ChannelOf(const std::string& title,
                                           const std::string& units,
                                           const std::string& name, int phase) {
  Quantity* quantity = nullptr;
  for (Quantity& q : quantities_) {
    if (q.title == title && q.units == units) quantity = &q;
  }
  if (quantity == nullptr) {
    quantities_.push_back({title, units, {}});
    quantity = &quantities_.back();
  }
  for (Channel& c : quantity->channels) {
    if (c.name == name) return &c;
  }
  quantity->channels.push_back({name, phase, {}});
  return &quantity->channels.back();
}

// Going through ChannelOf keeps the order of first appearance and the first phase, as adding the
// traces here would. `other` ends up empty and must not be this object.
void TrendPlots::Merge(TrendPlots&& other) {
  for (Quantity& q : other.quantities_) {
    for (Channel& c : q.channels) {
      Channel* into = ChannelOf(q.title, q.units, c.name, c.phase);
      for (Piece& piece : c.pieces) into->pieces.push_back(std::move(piece));
    }
  }
  other.quantities_.clear();
}

void TrendPlots::Add(const TrendTrace& trace) {
  const size_t n = trace.times.size();
  if (n == 0) return;
  // Returning before ChannelOf keeps a trace without usable values from creating an empty plot or
  // channel.
  if (trace.min.size() != n && trace.avg.size() != n && trace.max.size() != n)
    return;
  Channel* channel =
      ChannelOf(trace.quantity, trace.units, trace.channel, trace.phase);
  const std::vector<double> lo = OrNaN(trace.min, n);
  const std::vector<double> mid = OrNaN(trace.avg, n);
  const std::vector<double> hi = OrNaN(trace.max, n);
  Piece piece;
  // Taken from the times as recorded and stored with the piece, because Build sees just the
  // reduced x values and needs the interval to judge the step to the next piece.
  piece.interval = RecordingInterval(trace.times);
  const Broken broken =
      BreakAtGaps(trace.times, {&lo, &mid, &hi}, piece.interval);
  Reduced reduced = ReduceBetweenBreaks(
      broken.times, {&broken.series[0], &broken.series[1], &broken.series[2]},
      kTrendColumns);
  // The y vectors come back in the order they were passed in: min, avg, max.
  piece.x = std::move(reduced.x);
  piece.min = std::move(reduced.y[0]);
  piece.avg = std::move(reduced.y[1]);
  piece.max = std::move(reduced.y[2]);
  channel->pieces.push_back(std::move(piece));
}

std::vector<Plot> TrendPlots::Build() const {
  std::vector<Plot> plots;
  for (const Quantity& quantity : quantities_) {
    Plot plot;
    // plots.size() is read before this plot is appended, so ids count from trend-0.
    plot.id = "trend-" + std::to_string(plots.size());
    plot.title =
        quantity.title +
        (quantity.units.empty() ? std::string() : " [" + quantity.units + "]");
    plot.xLabel = "time (as stored)";
    plot.yLabel = quantity.title +
                  (quantity.units.empty() ? "" : " [" + quantity.units + "]");
    plot.axis = XAxis::kTime;
    // Every channel on one x axis: the union of their times, kNoSample
    // where a channel has no value; its breaks stay NaN.
    std::vector<Joined> joined;
    for (const Channel& channel : quantity.channels) {
      std::vector<const Piece*> pieces;
      for (const Piece& p : channel.pieces) {
        // Empty pieces are left out because the sort and the gap test read their first and last x.
        if (!p.x.empty()) pieces.push_back(&p);
      }
      std::sort(
          pieces.begin(), pieces.end(),
          [](const Piece* a, const Piece* b) { return a->x[0] < b->x[0]; });
      Joined j;
      for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = *pieces[k];
        if (k > 0) {
          const Piece& before = *pieces[k - 1];
          // The longer of the two intervals sets the threshold: between pieces recorded at 600 and
          // 300 s a step must exceed 900 s to be a gap. A piece with a single time has interval 0,
          // so its neighbour's counts.
          const double interval = std::max(before.interval, p.interval);
          if (p.x.front() - before.x.back() > kGapIntervals * interval) {
            AppendRow(&j, (p.x.front() + before.x.back()) / 2, NAN, NAN, NAN);
          }
        }
        for (size_t i = 0; i < p.x.size(); ++i) {
          AppendRow(&j, p.x[i], p.min[i], p.avg[i], p.max[i]);
        }
      }
      // Reduced a second time, since a channel joined from many pieces could otherwise grow with
      // their number.
      Reduced r =
          ReduceBetweenBreaks(j.x, {&j.min, &j.avg, &j.max}, kTrendColumns);
      joined.push_back({std::move(r.x), std::move(r.y[0]), std::move(r.y[1]),
                        std::move(r.y[2])});
    }
    std::vector<double> x;
    for (const Joined& j : joined) x.insert(x.end(), j.x.begin(), j.x.end());
    std::sort(x.begin(), x.end());
    // Times shared by several channels must appear once, so that each x has one slot in a line.
    x.erase(std::unique(x.begin(), x.end()), x.end());
    plot.x = x;
    for (size_t c = 0; c < quantity.channels.size(); ++c) {
      const Channel& channel = quantity.channels[c];
      const Joined& j = joined[c];
      std::vector<double> lo(x.size(), kNoSample), mid(x.size(), kNoSample),
          hi(x.size(), kNoSample);
      for (size_t i = 0; i < j.x.size(); ++i) {
        // The time is always found, as x was built from these same values. If a channel holds one
        // time twice, the later row overwrites the earlier.
        const size_t at =
            size_t(std::lower_bound(x.begin(), x.end(), j.x[i]) - x.begin());
        lo[at] = j.min[i];
        mid[at] = j.avg[i];
        hi[at] = j.max[i];
      }
      const std::string color = PhaseColor(channel.phase);
      const bool dashed = IsLineToLine(channel.phase);
      const int first = int(plot.lines.size());
      // Moves the vector out, so lo, mid and hi are each passed once. The order of the calls below
      // matters: the band refers to its min line as first and its max line as first + 2.
      auto add = [&](const char* suffix, std::vector<double>* y) {
        PlotLine line;
        line.label = channel.name + suffix;
        line.color = color;
        line.dashed = dashed;
        line.y = std::move(*y);
        plot.lines.push_back(std::move(line));
      };
      add(" min", &lo);
      add(" avg", &mid);
      add(" max", &hi);
      plot.bands.push_back({first, first + 2});
    }
    plots.push_back(std::move(plot));
  }
  return plots;
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
