// An archive's compliance with EN 50160: the ten-minute values its trend
// observations store, gathered by quantity and phase over every file,
// then checked week by calendar week. The tool's `summary` and the Python
// package's `compliance` both go through this.
#ifndef CORVALT_ANALYSIS_COMPLIANCE_H_
#define CORVALT_ANALYSIS_COMPLIANCE_H_

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/en50160.h"
#include "reader/file_reader.h"

namespace corvalt {
namespace analysis {

// What one series measures: a quantity, the phase's short name ("AN",
// empty for none) and, for a harmonic, its order.
struct SeriesKey {
  PqQuantity quantity = PqQuantity::kVoltage;
  std::string phase;
  int order = 0;

  bool operator<(const SeriesKey& other) const {
    return std::tie(quantity, phase, order) <
           std::tie(other.quantity, other.phase, other.order);
  }
};

// A series of intervals longer than ten minutes, left out of the checks.
struct FlaggedSeries {
  SeriesKey key;
  std::string file;
  int observation = 0;
  double intervalS = 0.0;
};

class ComplianceInput {
 public:
  // Adds the ten-minute values of every trend series of the file that
  // measures a quantity of EN 50160.
  void AddFile(reader::FileReader& reader, const std::string& file);

  const std::map<SeriesKey, std::vector<TimedValue>>& Values() const {
    return values_;
  }
  const std::vector<FlaggedSeries>& Flagged() const { return flagged_; }
  // The first nominal voltage stored with a voltage series, by phase.
  const std::map<std::string, double>& StoredNominals() const {
    return nominals_;
  }

  // Adds values of a series as stored (tests and other front ends).
  void Add(const SeriesKey& key, const std::vector<TimedValue>& stored,
           const std::string& file, int observation);
  // Adds what another input gathered (of other files), so that files can
  // be read apart and checked together.
  void Merge(const ComplianceInput& other);
  // What Flagged() and StoredNominals() give, put back by a front end
  // that carried an input between processes.
  void AddFlagged(const FlaggedSeries& flagged) { flagged_.push_back(flagged); }
  void AddStoredNominal(const std::string& phase, double value) {
    nominals_.emplace(phase, value);
  }

 private:
  std::map<SeriesKey, std::vector<TimedValue>> values_;
  std::vector<FlaggedSeries> flagged_;
  std::map<std::string, double> nominals_;
};

struct ComplianceRow {
  int64_t week = 0;  // the day number of the week's Monday
  PqQuantity quantity = PqQuantity::kVoltage;
  std::string phase;  // empty for none
  int order = 0;
  std::string criterion;
  double requiredPercent = 0.0;
  double withinPercent = 0.0;
  int intervals = 0;
  bool pass = false;
};

struct ComplianceReport {
  // False when neither the caller nor the files give a nominal voltage;
  // nothing is checked then.
  bool hasNominal = false;
  double nominalVoltage = 0.0;
  double nominalFrequency = 50.0;
  double start = 0.0;  // fractional days of the first and after the last
  double end = 0.0;    // ten-minute interval
  std::vector<ComplianceRow> rows;
  // The quantities the files do not hold (as QuantityName names them).
  std::vector<std::string> missing;
  std::vector<FlaggedSeries> flagged;
};

// Checks the values week by week. The supply voltage is that of the
// phase-to-neutral channels where there are any, else of the
// phase-to-phase ones; `nominal` wins over a stored nominal. `epochShift`
// is the days from 1899-12-30 to the count's day 0 (0, or 2 for
// 1900-01-01), for the calendar weeks.
ComplianceReport CheckCompliance(const ComplianceInput& input,
                                 const std::optional<double>& nominal,
                                 int epochShift);

}  // namespace analysis
}  // namespace corvalt

#endif  // CORVALT_ANALYSIS_COMPLIANCE_H_
