// Every call takes its file's lock for the reads and builds its Python
// objects after, with the values copied out.
#include "python/native/analysis_calls.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <mutex>

#include "analysis/compliance.h"
#include "analysis/event_listing.h"
#include "analysis/voltage_channels.h"
#include "model/event.h"
#include "python/native/text.h"
#include "tags/identifier_name.h"

namespace py = pybind11;

namespace corvalt {
namespace python {
namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// An absent number becomes None, so that Python can tell it from a stored 0.0.
py::object Optional(const std::optional<double>& value) {
  return value ? py::object(py::float_(*value)) : py::object(py::none());
}

py::object OptionalText(const std::optional<std::string>& value) {
  return value ? py::object(py::str(*value)) : py::object(py::none());
}

py::list Texts(const std::vector<std::string>& items) {
  py::list list;
  for (const std::string& item : items) list.append(Text(item));
  return list;
}

// Three outcomes: None when no verdict was reached, otherwise one of the two words the caller
// supplies.
py::object Verdict(const std::optional<bool>& within, const char* yes,
                   const char* no) {
  if (!within) return py::none();
  return py::str(*within ? yes : no);
}

// One event as a plain tuple. The positions are the contract with the Python side, so fields
// cannot be reordered or inserted here alone. Values that are absent, and a reference source
// without a name, become None.
py::tuple RowTuple(const analysis::EventRow& row) {
  const char* source = analysis::ReferenceSourceName(row.referenceSource);
  return py::make_tuple(
      row.observation, row.time.day, row.time.sec, row.offset,
      row.category ? py::object(py::str(IdentifierText(*row.category)))
                   : py::object(py::none()),
      Texts(row.channels), Texts(row.phases), OptionalText(row.worstPhase),
      Optional(row.residualPercent), Optional(row.reference),
      *source != '\0' ? py::object(py::str(source)) : py::object(py::none()),
      Optional(row.magnitude), Optional(row.durationS),
      analysis::EventSourceName(row.source),
      Optional(row.computedResidualPercent), Optional(row.computedDurationS),
      Verdict(row.itic, "inside", "outside"),
      Verdict(row.semiF47, "pass", "fail"));
}

// Call this with the file's lock held and use the reference only under that same hold. The
// exception is an ordinary C++ object, so it may be thrown while the GIL is released; unwinding
// takes the GIL back before Python sees the error.
reader::FileReader& OpenReader(NativeFile& file) {
  reader::FileReader* reader = file.Reader();
  if (reader == nullptr) throw py::value_error("the file is closed");
  return *reader;
}

// Checks a number from Python before it becomes an enumerator: 0 up to kHarmonic pass, anything
// else raises ValueError.
analysis::PqQuantity QuantityOf(int code) {
  if (code < 0 || code > int(analysis::PqQuantity::kHarmonic)) {
    throw py::value_error("no such quantity");
  }
  return analysis::PqQuantity(code);
}

// A stored value as Python sees it.
py::object StoredObject(const model::StoredValue& value) {
  if (value.isText) return Text(value.text);
  py::list items;
  for (const model::StoredDatum& datum : value.values) {
    // Each datum becomes a GUID string, a float, or None when it has no number, so the list keeps
    // its length and positions.
    if (datum.kind == model::StoredDatum::Kind::kGuid) {
      items.append(py::str(FormatGuid(datum.guid)));
    } else if (datum.hasNumber) {
      items.append(py::float_(datum.number));
    } else {
      items.append(py::none());
    }
  }
  // A scalar is returned bare instead of as a list of one, and as None when it holds nothing. A
  // vector stays a list even when it has one item or none.
  if (!value.vector) {
    return items.empty() ? py::object(py::none()) : py::object(items[0]);
  }
  // The return type is py::object and not py::list; the move hands the reference over instead of
  // counting a new one.
  return std::move(items);
}

py::object QuantityObject(const model::StoredQuantity& q) {
  return q.numeric ? py::object(py::float_(q.value)) : py::object(py::none());
}

// The observation's counterpart of OpenReader: ValueError once the observation is released, and
// the same need to hold the file's lock while the reference is in use.
reader::ObservationReader& LiveOf(NativeObservation& observation) {
  reader::ObservationReader* reader = observation.Reader();
  if (reader == nullptr) throw py::value_error("the observation is released");
  return *reader;
}

}  // namespace

// Reads the events of a whole file in C++ values first, and makes Python objects from them only
// when the lock is released and the GIL is held again.
py::list FileEventRows(NativeFile& file, const std::string& name,
                       std::optional<double> nominal, bool waveforms) {
  std::vector<analysis::EventRow> rows;
  {
    // The GIL goes before the lock is taken and, as locals are destroyed in reverse, the lock goes
    // before the GIL is taken back. Swapping the two lines could deadlock: this thread would wait
    // for the GIL with the lock held, while another held the GIL and waited for the lock.
    py::gil_scoped_release unlocked;
    Hold hold(file.Lock());
    analysis::EventOptions options;
    options.nominal = nominal;
    options.waveforms = waveforms;
    rows = analysis::FileEvents(OpenReader(file), name, options);
  }
  py::list list;
  for (const analysis::EventRow& row : rows) list.append(RowTuple(row));
  return list;
}

// The rows of one observation, in the same tuple layout as FileEventRows. The GIL stays held
// during this read; name and number are passed on to ObservationEvents.
py::list ObservationEventRows(NativeObservation& observation,
                              const std::string& name, int number,
                              std::optional<double> nominal) {
  std::vector<analysis::EventRow> rows;
  {
    Hold hold(observation.File().Lock());
    analysis::EventOptions options;
    options.nominal = nominal;
    rows =
        analysis::ObservationEvents(LiveOf(observation), name, number, options);
  }
  py::list list;
  for (const analysis::EventRow& row : rows) list.append(RowTuple(row));
  return list;
}

// One (channel, times, rms) tuple for each voltage channel, with two arrays of equal length: three
// envelope points give three times and three values.
py::list ObservationEnvelopes(NativeObservation& observation,
                              std::optional<double> nominal) {
  std::vector<analysis::VoltageChannel> channels;
  {
    Hold hold(observation.File().Lock());
    channels = analysis::ReadVoltageChannels(LiveOf(observation), nominal);
  }
  py::list list;
  for (const analysis::VoltageChannel& v : channels) {
    py::array_t<double> times(py::ssize_t(v.rms.size()));
    py::array_t<double> rms(py::ssize_t(v.rms.size()));
    // The arrays are new and contiguous, so they can be filled through plain pointers. This needs
    // the GIL but not the file's lock, as the points were copied into channels.
    double* t = times.mutable_data();
    double* r = rms.mutable_data();
    for (size_t i = 0; i < v.rms.size(); ++i) {
      t[i] = v.rms[i].time;
      r[i] = v.rms[i].rms;
    }
    list.append(py::make_tuple(v.channel, times, rms));
  }
  return list;
}

// Collects what one file contributes to a compliance check as (series, flagged, nominals).
// CheckComplianceOf unpacks this same layout, so the two have to change together.
py::tuple FileComplianceInput(NativeFile& file, const std::string& name) {
  analysis::ComplianceInput input;
  {
    py::gil_scoped_release unlocked;
    Hold hold(file.Lock());
    input.AddFile(OpenReader(file), name);
  }
  py::list series;
  for (const auto& [key, values] : input.Values()) {
    py::array_t<double> days(py::ssize_t(values.size()));
    py::array_t<double> numbers(py::ssize_t(values.size()));
    double* d = days.mutable_data();
    double* v = numbers.mutable_data();
    for (size_t i = 0; i < values.size(); ++i) {
      d[i] = values[i].days;
      v[i] = values[i].value;
    }
    // The quantity crosses into Python as its enumerator number; QuantityOf turns it back and
    // checks its range.
    series.append(
        py::make_tuple(int(key.quantity), key.phase, key.order, days, numbers));
  }
  py::list flagged;
  for (const analysis::FlaggedSeries& f : input.Flagged()) {
    flagged.append(py::make_tuple(int(f.key.quantity), f.key.phase, f.key.order,
                                  f.observation, f.intervalS));
  }
  py::dict nominals;
  for (const auto& [phase, value] : input.StoredNominals()) {
    nominals[py::str(phase)] = value;
  }
  return py::make_tuple(series, flagged, nominals);
}

// Takes a list of (file name, FileComplianceInput result) pairs, rebuilds a ComplianceInput from
// each, merges them and runs the check over all files together. It works on Python data alone, so
// there is no file to lock.
py::tuple CheckComplianceOf(const py::list& inputs,
                            std::optional<double> nominal, int epochShift) {
  analysis::ComplianceInput all;
  for (const py::handle& item : inputs) {
    const py::tuple entry = item.cast<py::tuple>();
    const std::string file = entry[0].cast<std::string>();
    const py::tuple input = entry[1].cast<py::tuple>();
    analysis::ComplianceInput one;
    for (const py::handle& s : input[0].cast<py::list>()) {
      const py::tuple t = s.cast<py::tuple>();
      analysis::SeriesKey key{QuantityOf(t[0].cast<int>()),
                              t[1].cast<std::string>(), t[2].cast<int>()};
      // forcecast lets arrays or sequences of other number types in by converting them to double.
      const auto days = t[3].cast<py::array_t<double, py::array::forcecast>>();
      const auto values =
          t[4].cast<py::array_t<double, py::array::forcecast>>();
      // Checked before the loop, which reads both arrays with the one index.
      if (days.size() != values.size()) {
        throw py::value_error("days and values differ in length");
      }
      std::vector<analysis::TimedValue> timed;
      for (py::ssize_t i = 0; i < days.size(); ++i) {
        timed.push_back({days.at(i), values.at(i)});
      }
      one.Add(key, timed, file, 0);
    }
    for (const py::handle& f : input[1].cast<py::list>()) {
      const py::tuple t = f.cast<py::tuple>();
      // The file name is not part of the flagged tuple. It comes from the enclosing entry and goes
      // between the key and the observation number.
      one.AddFlagged({{QuantityOf(t[0].cast<int>()), t[1].cast<std::string>(),
                       t[2].cast<int>()},
                      file,
                      t[3].cast<int>(),
                      t[4].cast<double>()});
    }
    for (const auto& [phase, value] : input[2].cast<py::dict>()) {
      one.AddStoredNominal(phase.cast<std::string>(), value.cast<double>());
    }
    // Merged only when the whole entry has been read; a bad value in it raises an exception and
    // ends the call with no report.
    all.Merge(one);
  }
  const analysis::ComplianceReport report =
      analysis::CheckCompliance(all, nominal, epochShift);
  py::list rows;
  for (const analysis::ComplianceRow& row : report.rows) {
    // Quantities leave as names here, unlike the numbers in the input tuples, and an empty phase
    // becomes None.
    rows.append(py::make_tuple(row.week, analysis::QuantityName(row.quantity),
                               row.phase.empty()
                                   ? py::object(py::none())
                                   : py::object(py::str(row.phase)),
                               row.criterion, row.requiredPercent,
                               row.withinPercent, row.intervals, row.pass));
  }
  py::list flagged;
  for (const analysis::FlaggedSeries& f : report.flagged) {
    flagged.append(py::make_tuple(
        f.file, f.observation, analysis::QuantityName(f.key.quantity),
        f.key.phase.empty() ? py::object(py::none())
                            : py::object(py::str(f.key.phase)),
        f.intervalS));
  }
  // The nominal voltage is None when the report has none, so that its number is not taken for a
  // real voltage.
  return py::make_tuple(report.hasNominal
                            ? py::object(py::float_(report.nominalVoltage))
                            : py::object(py::none()),
                        report.nominalFrequency, report.start, report.end, rows,
                        py::cast(report.missing), flagged);
}

// Returns (category, characteristics, triggers) for one observation. ReadEvent fills a model of
// its own under the lock, and everything after that works on the model.
py::tuple ObservationEvent(NativeObservation& observation) {
  model::EventModel event;
  {
    Hold hold(observation.File().Lock());
    event = model::ReadEvent(LiveOf(observation));
  }
  py::list characteristics;
  for (const model::Characteristic& c : event.characteristics) {
    // A negative channel or series means that the characteristic is not tied to one, and Python
    // sees None instead of the negative number.
    characteristics.append(py::make_tuple(
        c.channel < 0 ? py::object(py::none())
                      : py::object(py::int_(c.channel)),
        c.series < 0 ? py::object(py::none()) : py::object(py::int_(c.series)),
        TagName(c.tag), StoredObject(c.value)));
  }
  py::list triggers;
  for (const model::TriggerChannel& t : event.triggers) {
    // The definition index is passed on as it is, but a negative channel becomes None; resolved
    // goes along as a separate flag.
    triggers.append(py::make_tuple(t.definition,
                                   t.channel < 0
                                       ? py::object(py::none())
                                       : py::object(py::int_(t.channel)),
                                   t.resolved, Text(t.name), t.phase));
  }
  return py::make_tuple(event.hasCategory
                            ? py::object(py::str(FormatGuid(event.category)))
                            : py::object(py::none()),
                        characteristics, triggers);
}

// The pair (base, nominal) for one series, each a float, or None where the stored quantity is not
// numeric.
py::tuple SeriesQuantities(NativeObservation& observation, int channel,
                           int series) {
  model::SeriesQuantities q;
  {
    Hold hold(observation.File().Lock());
    q = model::ReadSeriesQuantities(LiveOf(observation), channel, series);
  }
  return py::make_tuple(QuantityObject(q.base), QuantityObject(q.nominal));
}

}  // namespace python
}  // namespace corvalt
