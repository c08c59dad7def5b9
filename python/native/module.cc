// The native part of the corvalt Python package, imported as
// corvalt._corvalt_native: files opened through the reader interface, no
// trace anywhere, series values handed to NumPy in the array the decoder
// filled.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/column_names.h"
#include "model/display_text.h"
#include "model/observation_timeline.h"
#include "python/native/analysis_calls.h"
#include "python/native/native_file.h"
#include "python/native/native_timeline.h"
#include "python/native/native_writer.h"
#include "python/native/text.h"
#include "reader/series_outcome_text.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"

namespace py = pybind11;

namespace corvalt {
namespace python {
namespace {

// A file used after close, or an observation after its release; the
// package turns it into its ClosedError naming what was used.
struct UseAfterClose {
  const char* why;
};

using Hold = std::lock_guard<std::recursive_mutex>;

reader::ObservationReader& LiveReader(NativeObservation& observation) {
  reader::ObservationReader* reader = observation.Reader();
  if (reader == nullptr) {
    throw UseAfterClose{observation.FileClosed() ? "the file is closed"
                                                 : "it was released"};
  }
  return *reader;
}

py::str GuidText(const GUID& guid) { return py::str(FormatGuid(guid)); }

py::object Identifier(const std::string& family, const py::object& value) {
  if (py::isinstance<py::str>(value)) {
    const std::string name = GuidTextName(value.cast<std::string>());
    return name.empty() ? py::object(py::none()) : py::object(py::str(name));
  }
  if (!py::isinstance<py::int_>(value)) {
    throw py::type_error("an identifier value is an int or GUID text");
  }
  int overflow = 0;
  const long long raw = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  const char* name =
      overflow == 0 ? FamilyIdentifierName(family, raw) : nullptr;
  return name == nullptr ? py::object(py::none()) : py::object(py::str(name));
}

std::shared_ptr<NativeFile> OpenPath(const std::string& path) {
  py::gil_scoped_release unlocked;
  return NativeFile::OpenPath(path);
}

// The image is read in place: the buffer export pins it (a bytearray
// cannot be resized while exported) until the file is closed.
class PinnedImage {
 public:
  explicit PinnedImage(const py::buffer& source) : info_(source.request()) {}
  ~PinnedImage() {
    py::gil_scoped_acquire locked;
    info_ = py::buffer_info();
  }
  const py::buffer_info& Info() const { return info_; }

 private:
  py::buffer_info info_;
};

std::shared_ptr<NativeFile> OpenMemory(const py::buffer& source) {
  auto image = std::make_shared<PinnedImage>(source);
  const py::buffer_info& info = image->Info();
  if (info.ndim > 1 || (info.ndim == 1 && info.strides[0] != info.itemsize)) {
    throw py::value_error("a file image must be contiguous bytes");
  }
  const void* data = info.ptr;
  const int64_t length = int64_t(info.size) * int64_t(info.itemsize);
  py::gil_scoped_release unlocked;
  return NativeFile::OpenMemory(data, length, std::move(image));
}

py::list Records(NativeFile& file) {
  py::list records;
  for (const NativeFile::Record& record : file.Records()) {
    records.append(py::make_tuple(py::str(record.kind), GuidText(record.tag)));
  }
  return records;
}

// The body is loaded without the interpreter's lock, so that files read
// on several threads load on as many cores.
py::object Request(NativeFile& file, int record) {
  std::shared_ptr<NativeObservation> observation;
  {
    py::gil_scoped_release unlocked;
    Hold hold(file.Lock());
    if (file.Closed()) throw UseAfterClose{"the file is closed"};
    observation = file.Request(record);
  }
  if (observation == nullptr) return py::none();
  return py::cast(observation);
}

// (whether nothing was lost, [(record index or None, what was lost)]) as
// far as the file was read.
py::tuple Integrity(NativeFile& file) {
  bool intact = true;
  std::vector<NativeFile::Problem> problems;
  {
    Hold hold(file.Lock());
    intact = file.Intact();
    problems = file.Problems();
  }
  py::list listed;
  for (const NativeFile::Problem& problem : problems) {
    listed.append(py::make_tuple(problem.record < 0
                                     ? py::object(py::none())
                                     : py::object(py::int_(problem.record)),
                                 Text(problem.text)));
  }
  return py::make_tuple(intact, listed);
}

void Close(NativeFile& file) {
  Hold hold(file.Lock());
  file.Close();
}

void Release(NativeObservation& observation) {
  Hold hold(observation.File().Lock());
  observation.Release();
}

bool Live(NativeObservation& observation) {
  Hold hold(observation.File().Lock());
  return observation.Reader() != nullptr;
}

// The series count of every channel. REQUIRES: the file's lock is held.
py::list CountsOf(reader::ObservationReader& reader) {
  const int channels = reader.ChannelCount();
  py::list counts(size_t(channels > 0 ? channels : 0));
  for (int channel = 0; channel < channels; ++channel) {
    counts[size_t(channel)] = reader.SeriesCount(channel);
  }
  return counts;
}

// (name, start in fractional days, channel count, start day, start
// seconds), or None.
py::object Info(NativeObservation& observation) {
  reader::ObservationInfo info;
  {
    Hold hold(observation.File().Lock());
    if (!LiveReader(observation).Info(info)) return py::none();
  }
  return py::make_tuple(Text(info.name), TimestampToDays(info.start),
                        info.channelCount, info.start.day, info.start.sec);
}

// (method, time in fractional days, day, seconds), or None.
py::object Trigger(NativeObservation& observation) {
  reader::TriggerInfo info;
  {
    Hold hold(observation.File().Lock());
    if (!LiveReader(observation).Trigger(info)) return py::none();
  }
  return py::make_tuple(info.method, TimestampToDays(info.triggered),
                        info.triggered.day, info.triggered.sec);
}

// (name or None when not asked for, series count, phase, quantity type
// text, quantity measured, frequency or None, group or None, definition
// index or None), or None.
py::object Channel(NativeObservation& observation, int channel, bool withName) {
  reader::ChannelInfo info;
  double frequency = 0.0;
  int group = 0;
  int definition = 0;
  bool hasFrequency = false;
  bool hasGroup = false;
  bool hasDefinition = false;
  {
    Hold hold(observation.File().Lock());
    reader::ObservationReader& reader = LiveReader(observation);
    if (!reader.Channel(channel, info, withName ? std::string::npos : 0)) {
      return py::none();
    }
    info.seriesCount = reader.SeriesCount(channel);
    hasFrequency = reader.ChannelFrequency(channel, frequency);
    hasGroup = reader.ChannelGroupId(channel, group);
    hasDefinition = reader.ChannelDefinitionIndex(channel, definition);
  }
  auto optional = [](bool has, auto value) {
    return has ? py::object(py::cast(value)) : py::object(py::none());
  };
  return py::make_tuple(
      withName ? py::object(Text(info.name)) : py::object(py::none()),
      info.seriesCount, info.phaseId, GuidText(info.quantityType),
      info.quantityMeasured, optional(hasFrequency, frequency),
      optional(hasGroup, group), optional(hasDefinition, definition));
}

int SeriesCount(NativeObservation& observation, int channel) {
  Hold hold(observation.File().Lock());
  return LiveReader(observation).SeriesCount(channel);
}

// The series count of every channel, in one call.
py::list SeriesCounts(NativeObservation& observation) {
  Hold hold(observation.File().Lock());
  return CountsOf(LiveReader(observation));
}

// The series definition's description, which every instance of the
// channel definition shares: (units, characteristic text, value type text,
// value type name text), or None.
py::object SeriesDefinition(NativeObservation& observation, int channel,
                            int series) {
  reader::SeriesInfo info;
  reader::SeriesDefinition definition;
  {
    Hold hold(observation.File().Lock());
    reader::ObservationReader& reader = LiveReader(observation);
    if (!reader.Series(channel, series, info)) return py::none();
    reader.Definition(channel, series, definition);
  }
  return py::make_tuple(info.quantityUnits, GuidText(info.characteristic),
                        GuidText(info.valueType),
                        Text(definition.valueTypeName));
}

// A channel and every series definition of it in one call: (what
// Channel gives with its name, [what SeriesDefinition gives for each of
// its series]).
py::tuple ChannelAndSeries(NativeObservation& observation, int channel) {
  Hold hold(observation.File().Lock());
  py::object found = Channel(observation, channel, true);
  py::list series;
  if (!found.is_none()) {
    const int count = LiveReader(observation).SeriesCount(channel);
    for (int index = 0; index < count; ++index) {
      series.append(SeriesDefinition(observation, channel, index));
    }
  }
  return py::make_tuple(found, series);
}

// What the series instance stores of its encoding: (physical type or
// None, scale, offset), with the C interface's fallbacks.
py::tuple SeriesEncoding(NativeObservation& observation, int channel,
                         int series) {
  reader::SeriesEncoding encoding;
  {
    Hold hold(observation.File().Lock());
    encoding = LiveReader(observation).Encoding(channel, series);
  }
  return py::make_tuple(encoding.physicalType == -1
                            ? py::object(py::none())
                            : py::object(py::int_(encoding.physicalType)),
                        encoding.scale, encoding.offset);
}

// Everything that describes the observation's channels and series, in one
// call: for each channel (what Channel gives, or None; what
// SeriesDefinition gives for each of its series, or None when its shape
// was given before; what SeriesEncoding gives for each of its series; its
// shape (definition index, series count), or None without a definition).
// The definitions describe every instance of a shape alike, so a shape in
// `known` (the shapes the caller holds) or met on an earlier channel is not
// described again; a name is given on the first channel of its definition
// alone, None on the others.
py::list Describe(NativeObservation& observation, const py::dict& known) {
  Hold hold(observation.File().Lock());
  reader::ObservationReader& reader = LiveReader(observation);
  const int channels = reader.ChannelCount();
  py::list described(size_t(channels > 0 ? channels : 0));
  std::set<std::pair<int, int>> shapes;
  std::set<int> named;
  for (int channel = 0; channel < channels; ++channel) {
    int definition = 0;
    const bool defined = reader.ChannelDefinitionIndex(channel, definition);
    const bool withName = !defined || named.insert(definition).second;
    py::object found = Channel(observation, channel, withName);
    if (found.is_none() && defined && withName) named.erase(definition);
    const int count = reader.SeriesCount(channel);
    py::object shape = py::none();
    bool given = false;
    if (defined) {
      shape = py::make_tuple(definition, count);
      given =
          known.contains(shape) || !shapes.insert({definition, count}).second;
    }
    py::object definitions = py::none();
    if (!given) {
      py::list listed(size_t(count > 0 ? count : 0));
      for (int series = 0; series < count; ++series) {
        listed[size_t(series)] = SeriesDefinition(observation, channel, series);
      }
      definitions = listed;
    }
    py::list encodings(size_t(count > 0 ? count : 0));
    for (int series = 0; series < count; ++series) {
      encodings[size_t(series)] = SeriesEncoding(observation, channel, series);
    }
    described[size_t(channel)] =
        py::make_tuple(found, definitions, encodings, shape);
  }
  return described;
}

// The outcome as values_many reports it; outcome_reasons is indexed by it.
constexpr SeriesOutcome kOutcomesByCode[] = {
    SeriesOutcome::kValues, SeriesOutcome::kNoValuesStored,
    SeriesOutcome::kNotDecodable, SeriesOutcome::kDroppedByLimit};

int8_t OutcomeCode(SeriesOutcome outcome) {
  for (int8_t code = 0; code < int8_t(std::size(kOutcomesByCode)); ++code) {
    if (kOutcomesByCode[code] == outcome) return code;
  }
  return int8_t(std::size(kOutcomesByCode));
}

py::tuple OutcomeReasons() {
  py::tuple reasons(std::size(kOutcomesByCode));
  for (size_t code = 0; code < std::size(kOutcomesByCode); ++code) {
    reasons[code] = py::str(reader::SeriesOutcomeText(kOutcomesByCode[code]));
  }
  return reasons;
}

// Values are stored but do not decode; the package names the series.
struct NotDecoded {
  const char* why;
};

// A NumPy array over the values of a series that shows them: its own
// decoded array, which the NumPy array owns from here on (freed when the
// array goes), or a read-only view of the array its group shares.
py::array_t<double> ValuesArray(DecodedSeries decoded) {
  if (decoded.shared == nullptr) {
    double* values = decoded.own.release();
    py::capsule owner(
        values, [](void* p) { FreeDoubleArray(static_cast<double*>(p)); });
    return py::array_t<double>({py::ssize_t(decoded.count)},
                               {py::ssize_t(sizeof(double))}, values, owner);
  }
  auto* held = new std::shared_ptr<const double>(std::move(decoded.shared));
  py::capsule owner(held, [](void* p) {
    delete static_cast<std::shared_ptr<const double>*>(p);
  });
  py::array_t<double> view({py::ssize_t(decoded.count)},
                           {py::ssize_t(sizeof(double))},
                           const_cast<double*>(held->get()), owner);
  py::detail::array_proxy(view.ptr())->flags &=
      ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return view;
}

// The decoded values (see ValuesArray); an empty array when nothing is
// stored. Raises Undecodable, saying why, when values do not decode.
py::array_t<double> Values(NativeObservation& observation, int channel,
                           int series) {
  DecodedSeries result;
  {
    py::gil_scoped_release unlocked;
    Hold hold(observation.File().Lock());
    LiveReader(observation);
    result = observation.Read(channel, series);
  }
  if (result.outcome == SeriesOutcome::kNoValuesStored) {
    return py::array_t<double>(0);
  }
  if (result.outcome != SeriesOutcome::kValues) {
    throw NotDecoded{reader::SeriesOutcomeText(result.outcome)};
  }
  return ValuesArray(std::move(result));
}

// The current C++ exception as the Python error the module's translators
// (then pybind11's own) make of it, as a bound function would raise it.
void RaiseCurrent() {
  if (py::detail::apply_exception_translators(
          py::detail::get_local_internals().registered_exception_translators) ||
      py::detail::apply_exception_translators(
          py::detail::get_internals().registered_exception_translators)) {
    return;
  }
  PyErr_SetString(PyExc_SystemError, "an exception no translator took");
}

constexpr const char* kBoundObservation = "corvalt observation";

// An index argument of the bound values function; false with the error
// set when it is none.
bool IndexArgument(PyObject* given, int& index) {
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(given, &overflow);
  if (value == -1 && PyErr_Occurred()) return false;
  if (overflow != 0 || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max()) {
    PyErr_SetString(PyExc_OverflowError,
                    "a channel or series index out of range");
    return false;
  }
  index = int(value);
  return true;
}

// values(channel, series) of the observation the function is bound to: what
// Values gives, called without the binding layer's dispatch, for it is the
// hot path of reading.
PyObject* BoundValuesCall(PyObject* self, PyObject* const* args,
                          Py_ssize_t count) {
  auto* observation = static_cast<std::shared_ptr<NativeObservation>*>(
      PyCapsule_GetPointer(self, kBoundObservation));
  int channel = 0, series = 0;
  if (observation == nullptr) return nullptr;
  if (count != 2) {
    PyErr_SetString(PyExc_TypeError,
                    "values takes a channel and a series index");
    return nullptr;
  }
  if (!IndexArgument(args[0], channel) || !IndexArgument(args[1], series)) {
    return nullptr;
  }
  try {
    return Values(**observation, channel, series).release().ptr();
  } catch (...) {
    RaiseCurrent();
    return nullptr;
  }
}

// The observation's values function, bound to it (and keeping it).
py::object BoundValues(std::shared_ptr<NativeObservation> observation) {
  static PyMethodDef definition = {
      "values",
      reinterpret_cast<PyCFunction>(
          reinterpret_cast<void (*)()>(&BoundValuesCall)),
      METH_FASTCALL, "values(channel, series): the series' decoded values"};
  py::capsule held(
      new std::shared_ptr<NativeObservation>(std::move(observation)),
      kBoundObservation, [](PyObject* capsule) {
        delete static_cast<std::shared_ptr<NativeObservation>*>(
            PyCapsule_GetPointer(capsule, kBoundObservation));
      });
  PyObject* function = PyCFunction_NewEx(&definition, held.ptr(), nullptr);
  if (function == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(function);
}

using Indices = py::array_t<int, py::array::c_style | py::array::forcecast>;

// The number of series a batch names: channels[i] and series[i] for each.
size_t CheckedCount(const Indices& channels, const Indices& series) {
  if (channels.ndim() != 1 || series.ndim() != 1 ||
      channels.size() != series.size()) {
    throw py::value_error("channels and series are two lists of one length");
  }
  return size_t(channels.size());
}

// Reads the series (channels[i], series[i]) one after another with the
// lock held and the GIL released, handing each to visit(i, values).
template <typename Visit>
void ReadEach(NativeObservation& observation, const Indices& channels,
              const Indices& series, Visit visit) {
  const size_t count = CheckedCount(channels, series);
  const int* channel = channels.data();
  const int* index = series.data();
  py::gil_scoped_release unlocked;
  Hold hold(observation.File().Lock());
  LiveReader(observation);
  for (size_t i = 0; i < count; ++i) {
    visit(i, observation.Read(channel[i], index[i]));
  }
}

// The count and outcome code of each series a batch reads, and the
// largest outcome. Made first, it checks the batch before anything is
// allocated for it; its arrays are made while the GIL is held.
class BatchOutcomes {
 public:
  BatchOutcomes(const Indices& channels, const Indices& series)
      : lengths_(py::ssize_t(CheckedCount(channels, series))),
        outcomes_(lengths_.size()),
        length_(lengths_.mutable_data()),
        outcome_(outcomes_.mutable_data()) {}

  // Notes the series at i; whether it gave values.
  bool Note(size_t i, const DecodedSeries& values) {
    const bool has = values.outcome == SeriesOutcome::kValues;
    length_[i] = has ? values.count : 0;
    outcome_[i] = OutcomeCode(values.outcome);
    worst_ = std::max(worst_, outcome_[i]);
    return has;
  }
  py::array_t<int64_t>& Lengths() { return lengths_; }
  py::array_t<int8_t>& Outcomes() { return outcomes_; }
  int8_t Worst() const { return worst_; }

 private:
  py::array_t<int64_t> lengths_;
  py::array_t<int8_t> outcomes_;
  int64_t* length_;
  int8_t* outcome_;
  int8_t worst_ = 0;
};

// The values of the decoded series one after another in a new float64
// array; a series without values adds none.
py::array_t<double> Concatenated(const std::vector<DecodedSeries>& decoded) {
  py::ssize_t total = 0;
  for (const DecodedSeries& values : decoded) {
    if (values.data() != nullptr) total += values.count;
  }
  py::array_t<double> flat(total);
  double* out = flat.mutable_data();
  for (const DecodedSeries& values : decoded) {
    if (values.data() == nullptr) continue;
    std::memcpy(out, values.data(), size_t(values.count) * sizeof(double));
    out += values.count;
  }
  return flat;
}

// The decoded values of many series in one call, for the frames: (every
// series' values one after another in a new float64 array, the number of
// values of each, the outcome of each as an int8: 0 values, 1 none stored,
// 2 not decodable, 3 past the library's limit). Values past a limit of 0 or
// more are not joined (None in place of the array), since series sharing
// one decoding cost nothing until then: the limit bounds the bytes of the
// values, or with `block`, of as many rows as the longest series holds
// for every series, which a frame's block of them takes.
py::tuple ValuesMany(NativeObservation& observation, const Indices& channels,
                     const Indices& series, py::ssize_t limit, bool block) {
  BatchOutcomes noted(channels, series);
  std::vector<DecodedSeries> decoded(size_t(channels.size()));
  ReadEach(observation, channels, series, [&](size_t i, DecodedSeries values) {
    noted.Note(i, values);
    decoded[i] = std::move(values);
  });
  if (limit >= 0) {
    const py::ssize_t most = limit / py::ssize_t(sizeof(double));
    py::ssize_t total = 0;
    py::ssize_t longest = 0;
    for (const DecodedSeries& values : decoded) {
      if (values.data() == nullptr) continue;
      total += values.count;
      longest = std::max(longest, py::ssize_t(values.count));
    }
    const py::ssize_t count = py::ssize_t(decoded.size());
    const bool past =
        block ? longest > 0 && count > most / longest : total > most;
    if (past) {
      return py::make_tuple(py::none(), noted.Lengths(), noted.Outcomes());
    }
  }
  return py::make_tuple(Concatenated(decoded), noted.Lengths(),
                        noted.Outcomes());
}

// The values of many series of rows values each, as one (series x rows)
// float64 array, for a frame's block: (the array, the number of values of
// each series, the outcome of each as values_many gives it, the largest
// outcome, the first series with values but not rows of them or -1). The
// row of a series that gives no values, or not rows of them, is NaN.
py::tuple ValuesBlock(NativeObservation& observation, const Indices& channels,
                      const Indices& series, py::ssize_t rows) {
  if (rows < 0) throw py::value_error("rows must not be negative");
  BatchOutcomes noted(channels, series);
  py::array_t<double> block({channels.size(), rows});
  double* const first = block.mutable_data();
  py::ssize_t misfit = -1;
  ReadEach(observation, channels, series,
           [&](size_t i, const DecodedSeries& values) {
             double* row = first + py::ssize_t(i) * rows;
             const bool has = noted.Note(i, values);
             if (has && values.count == rows) {
               std::memcpy(row, values.data(), size_t(rows) * sizeof(double));
               return;
             }
             if (has && values.count != 0 && misfit < 0) {
               misfit = py::ssize_t(i);
             }
             std::fill(row, row + rows,
                       std::numeric_limits<double>::quiet_NaN());
           });
  return py::make_tuple(block, noted.Lengths(), noted.Outcomes(), noted.Worst(),
                        misfit);
}

// Series values that hold the same doubles bit for bit, numbered in the
// order first met. A value set is hashed only when it differs from the
// one before, so that channels sharing a time base cost a comparison each.
class DistinctValues {
 public:
  // The number of the set, a new one when none before is equal.
  int Number(DecodedSeries values) {
    const size_t bytes = size_t(values.count) * sizeof(double);
    if (last_ >= 0 && Equal(sets_[size_t(last_)], values.data(), bytes)) {
      return last_;
    }
    const size_t hash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(values.data()), bytes));
    const auto [first, end] = byHash_.equal_range(hash);
    for (auto found = first; found != end; ++found) {
      if (Equal(sets_[size_t(found->second)], values.data(), bytes)) {
        return last_ = found->second;
      }
    }
    last_ = int(sets_.size());
    byHash_.emplace(hash, last_);
    sets_.push_back(std::move(values));
    return last_;
  }
  const std::vector<DecodedSeries>& Sets() const { return sets_; }

 private:
  static bool Equal(const DecodedSeries& set, const double* values,
                    size_t bytes) {
    return size_t(set.count) * sizeof(double) == bytes &&
           (bytes == 0 || std::memcmp(set.data(), values, bytes) == 0);
  }

  std::vector<DecodedSeries> sets_;
  std::unordered_multimap<size_t, int> byHash_;
  int last_ = -1;
};

// The values of many series with equal value sets told apart, for the
// frames' time bases: (the distinct sets one after another in a new float64
// array, the number of values of each set, the set of each series, -1 when
// it gives no values, the outcome of each series as values_many gives it,
// the largest outcome).
// A series that stores none counts as the empty set.
py::tuple ValuesDistinct(NativeObservation& observation,
                         const Indices& channels, const Indices& series) {
  BatchOutcomes noted(channels, series);
  py::array_t<int32_t> numbers(channels.size());
  int32_t* number = numbers.mutable_data();
  DistinctValues distinct;
  ReadEach(observation, channels, series, [&](size_t i, DecodedSeries values) {
    noted.Note(i, values);
    const bool usable = values.outcome == SeriesOutcome::kValues ||
                        values.outcome == SeriesOutcome::kNoValuesStored;
    if (values.outcome != SeriesOutcome::kValues) values.count = 0;
    number[i] = usable ? distinct.Number(std::move(values)) : -1;
  });
  const std::vector<DecodedSeries>& sets = distinct.Sets();
  py::array_t<int64_t> lengths(py::ssize_t(sets.size()));
  int64_t* length = lengths.mutable_data();
  for (size_t i = 0; i < sets.size(); ++i) length[i] = sets[i].count;
  return py::make_tuple(Concatenated(sets), lengths, numbers, noted.Outcomes(),
                        noted.Worst());
}

// count objects of the package's Series class for a channel, each made
// by the class's allocator with its link, channel index and index set as
// its __init__ sets them, without running Python code for each: a trend
// file makes tens of thousands.
py::tuple NewSeries(const py::type& cls, const py::object& link, int channel,
                    int count) {
  PyTypeObject* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
  static const py::str linkName("_link"), channelName("channel_index"),
      indexName("index");
  const py::int_ channelIndex(channel);
  const py::tuple none;
  py::tuple made(size_t(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    py::object series = py::reinterpret_steal<py::object>(
        type->tp_new(type, none.ptr(), nullptr));
    if (!series) throw py::error_already_set();
    if (PyObject_SetAttr(series.ptr(), linkName.ptr(), link.ptr()) != 0 ||
        PyObject_SetAttr(series.ptr(), channelName.ptr(), channelIndex.ptr()) !=
            0 ||
        PyObject_SetAttr(series.ptr(), indexName.ptr(), py::int_(i).ptr()) !=
            0) {
      throw py::error_already_set();
    }
    made[size_t(i)] = std::move(series);
  }
  return made;
}

// values[i], or None where stored[i] is false.
py::list IntsOrNone(const std::vector<int>& values,
                    const std::vector<bool>& stored) {
  py::list listed(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    listed[i] =
        stored[i] ? py::object(py::int_(values[i])) : py::object(py::none());
  }
  return listed;
}

// Each channel's definition index (None when it has none) and series
// count, in one call: what the frames key their column plans by.
py::tuple ChannelShapes(NativeObservation& observation) {
  std::vector<int> definitions;
  std::vector<int> counts;
  std::vector<bool> hasDefinition;
  {
    Hold hold(observation.File().Lock());
    reader::ObservationReader& reader = LiveReader(observation);
    const int channels = reader.ChannelCount();
    for (int channel = 0; channel < channels; ++channel) {
      int definition = 0;
      hasDefinition.push_back(
          reader.ChannelDefinitionIndex(channel, definition));
      definitions.push_back(definition);
      counts.push_back(reader.SeriesCount(channel));
    }
  }
  py::list listedCounts(counts.size());
  for (size_t i = 0; i < counts.size(); ++i) listedCounts[i] = counts[i];
  return py::make_tuple(IntsOrNone(definitions, hasDefinition), listedCounts);
}

// The lists of a batch as vectors.
std::vector<int> IndexVector(const Indices& indices) {
  const int* data = indices.data();
  return std::vector<int>(data, data + indices.size());
}

py::list ChannelLabels(NativeObservation& observation, bool cutNames) {
  std::vector<std::string> labels;
  {
    Hold hold(observation.File().Lock());
    labels = model::ChannelLabels(LiveReader(observation), cutNames);
  }
  py::list listed;
  for (const std::string& label : labels) listed.append(Text(label));
  return listed;
}

// Each channel's group id, None where it stores none.
py::list ChannelGroups(NativeObservation& observation) {
  std::vector<int> groups;
  std::vector<bool> stored;
  {
    Hold hold(observation.File().Lock());
    reader::ObservationReader& reader = LiveReader(observation);
    const int count = reader.ChannelCount();
    for (int c = 0; c < count; ++c) {
      int group = 0;
      stored.push_back(reader.ChannelGroupId(c, group));
      groups.push_back(group);
    }
  }
  return IntsOrNone(groups, stored);
}

py::tuple KeyTuple(const ColumnKey& key) {
  return py::make_tuple(Text(key.channel), Text(key.valueType), Text(key.name));
}

py::list ColumnKeysOf(NativeObservation& observation, const Indices& channels,
                      const Indices& series) {
  CheckedCount(channels, series);
  std::vector<ColumnKey> keys;
  {
    Hold hold(observation.File().Lock());
    keys = ColumnKeys(LiveReader(observation), IndexVector(channels),
                      IndexVector(series));
  }
  py::list listed;
  for (const ColumnKey& key : keys) listed.append(KeyTuple(key));
  return listed;
}

// The first and last time of the channels on a timeline, in nanoseconds
// after day 0, from their time series; None when none has a time.
py::object TimeBounds(NativeObservation& observation, const Indices& indices) {
  const std::vector<int> channels = IndexVector(indices);
  bool any = false;
  int64_t first = 0, last = 0;
  {
    py::gil_scoped_release unlocked;
    Hold hold(observation.File().Lock());
    model::Timeline unused;
    model::ObservationTimeline placer(LiveReader(observation), unused);
    for (int channel : channels) {
      int64_t low, high;
      if (!placer.Bounds(channel, &low, &high)) continue;
      first = any ? std::min(first, low) : low;
      last = any ? std::max(last, high) : high;
      any = true;
    }
  }
  return any ? py::object(py::make_tuple(first, last)) : py::object(py::none());
}

template <typename T>
py::array_t<T> ArrayOf(std::vector<T> values) {
  auto* owned = new std::vector<T>(std::move(values));
  py::capsule owner(owned,
                    [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>({py::ssize_t(owned->size())}, {py::ssize_t(sizeof(T))},
                        owned->data(), owner);
}

// The timeline of parts [(observation, channels, series), ...]: (columns
// [(channel label, value type label, name, part, channel, series)], the
// rows' times in nanoseconds after day 0, each cell's row, column and
// value, the values without a time, the values left out as repeats).
py::tuple Timeline(const py::list& parts) {
  NativeTimeline timeline;
  for (size_t p = 0; p < parts.size(); ++p) {
    const py::tuple part = parts[p].cast<py::tuple>();
    NativeObservation& observation = part[0].cast<NativeObservation&>();
    const Indices channels = part[1].cast<Indices>();
    const Indices series = part[2].cast<Indices>();
    CheckedCount(channels, series);
    py::gil_scoped_release unlocked;
    Hold hold(observation.File().Lock());
    timeline.Add(LiveReader(observation), int(p), IndexVector(channels),
                 IndexVector(series));
  }
  model::Timeline& merged = timeline.Merged();
  std::vector<int64_t> times, rows, columns;
  std::vector<double> values;
  {
    py::gil_scoped_release unlocked;
    merged.Finish();
    const std::vector<model::Timeline::Cell>& cells = merged.Cells();
    times.reserve(merged.RowCount());
    rows.reserve(cells.size());
    columns.reserve(cells.size());
    values.reserve(cells.size());
    for (const model::Timeline::Cell& cell : cells) {
      if (times.empty() || times.back() != cell.time)
        times.push_back(cell.time);
      rows.push_back(int64_t(times.size()) - 1);
      columns.push_back(cell.column);
      values.push_back(cell.value);
    }
  }
  py::list listed;
  for (const NativeTimeline::Column& column : timeline.Columns()) {
    listed.append(py::make_tuple(KeyTuple(column.key), column.part,
                                 column.channel, column.series));
  }
  return py::make_tuple(listed, ArrayOf(std::move(times)),
                        ArrayOf(std::move(rows)), ArrayOf(std::move(columns)),
                        ArrayOf(std::move(values)), merged.Unplaced(),
                        merged.Repeated());
}

}  // namespace
}  // namespace python
}  // namespace corvalt

PYBIND11_MODULE(_corvalt_native, module) {
  using namespace corvalt::python;
  module.doc() = "The native part of corvalt: reads PQDIF files for Python.";

  static py::exception<UseAfterClose> closed(module, "UseAfterClose");
  static py::exception<NotDecoded> undecodable(module, "Undecodable");
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const UseAfterClose& error) {
      closed(error.why);
    } catch (const NotDecoded& error) {
      undecodable(error.why);
    } catch (const std::bad_alloc&) {
      // The package's own error, a MemoryError too; the package is loaded
      // by the time anything is read.
      PyObject* errors = PyImport_ImportModule("corvalt.errors");
      PyObject* type = errors != nullptr
                           ? PyObject_GetAttrString(errors, "OutOfMemoryError")
                           : nullptr;
      PyErr_Clear();
      PyErr_SetString(type != nullptr ? type : PyExc_MemoryError,
                      "out of memory");
      Py_XDECREF(type);
      Py_XDECREF(errors);
    }
  });

  module.def(
      "version", [] { return "corvalt " CORVALT_PACKAGE_VERSION; },
      "The version of the native part (the project's version).");
  module.def(
      "identifier_name", &Identifier, py::arg("family"), py::arg("value"),
      "The dictionary name of an identifier value of a family, or None.");
  module.def(
      "units_symbol", [](int units) { return corvalt::UnitsSymbol(units); },
      py::arg("units"),
      "The symbol values in the units are written with (\"V\"), or \"\".");
  module.attr("outcome_reasons") = OutcomeReasons();
  module.def("check_compliance", &CheckComplianceOf, py::arg("inputs"),
             py::arg("nominal"), py::arg("epoch_shift"),
             "The EN 50160 checks over the compliance inputs of many files.");
  module.def(
      "display_text",
      [](const std::string& text) {
        return Text(corvalt::model::CutText(text));
      },
      py::arg("text"),
      "The text as the tool shows it in headers: cut past 256 bytes, with "
      "its length.");
  module.def("new_series", &NewSeries, py::arg("cls"), py::arg("link"),
             py::arg("channel"), py::arg("count"),
             "count Series objects of a channel, made as Series() makes them.");
  module.def("timeline", &Timeline, py::arg("parts"),
             "The timeline of [(observation, channels, series), ...].");
  module.def("open_path", &OpenPath, py::arg("path"),
             "Walks the file at path; no trace is written.");
  module.def("open_memory", &OpenMemory, py::arg("image"),
             "Walks a file image held in a bytes-like object, in place.");

  py::class_<NativeFile, std::shared_ptr<NativeFile>>(module, "File")
      .def_property_readonly("walk_code", &NativeFile::WalkCode)
      .def_property_readonly("closed", &NativeFile::Closed)
      .def_property_readonly("live_count", &NativeFile::LiveCount)
      .def("records", &Records)
      .def("integrity", &Integrity)
      .def("request", &Request, py::arg("record"))
      .def("events", &FileEventRows, py::arg("name"), py::arg("nominal"),
           py::arg("waveforms") = true)
      .def("compliance_input", &FileComplianceInput, py::arg("name"))
      .def("close", &Close);

  py::class_<NativeObservation, std::shared_ptr<NativeObservation>>(
      module, "Observation")
      .def_property_readonly("live", &Live)
      .def("release", &Release)
      .def("info", &Info)
      .def("trigger", &Trigger)
      .def("series_count", &SeriesCount, py::arg("channel"))
      .def("channel_and_series", &ChannelAndSeries, py::arg("channel"))
      .def("series_counts", &SeriesCounts)
      .def("describe", &Describe, py::arg("known"))
      .def("event", &ObservationEvent)
      .def("event_rows", &ObservationEventRows, py::arg("name"),
           py::arg("number"), py::arg("nominal"))
      .def("envelopes", &ObservationEnvelopes, py::arg("nominal"))
      .def("series_quantities", &SeriesQuantities, py::arg("channel"),
           py::arg("series"))
      .def("bound_values", &BoundValues)
      .def("values_many", &ValuesMany, py::arg("channels"), py::arg("series"),
           py::arg("limit") = -1, py::arg("block") = false)
      .def("values_block", &ValuesBlock, py::arg("channels"), py::arg("series"),
           py::arg("rows"))
      .def("values_distinct", &ValuesDistinct, py::arg("channels"),
           py::arg("series"))
      .def("channel_shapes", &ChannelShapes)
      .def("channel_labels", &ChannelLabels, py::arg("cut_names") = false)
      .def("channel_groups", &ChannelGroups)
      .def("time_bounds", &TimeBounds, py::arg("channels"))
      .def("column_keys", &ColumnKeysOf, py::arg("channels"),
           py::arg("series"));

  AddWriter(module);
}
