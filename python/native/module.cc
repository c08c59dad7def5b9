// The native part of the corvalt Python package, imported as
// corvalt._corvalt_native: files opened through the reader interface, no
// trace anywhere, series values handed to NumPy in the array the decoder
// filled.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/physical_type.h"
#include "elements/scalar.h"
#include "python/native/identifier_names.h"
#include "python/native/native_file.h"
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

// Stored texts are byte strings: UTF-8 when they are, else Latin-1, which
// takes every byte. A C host sees them up to the first NUL; so does Python.
py::str Text(const std::string& raw) {
  const size_t end = raw.find('\0');
  const size_t length = end == std::string::npos ? raw.size() : end;
  PyObject* text =
      PyUnicode_DecodeUTF8(raw.data(), Py_ssize_t(length), "strict");
  if (text == nullptr) {
    PyErr_Clear();
    text = PyUnicode_DecodeLatin1(raw.data(), Py_ssize_t(length), nullptr);
    if (text == nullptr) throw py::error_already_set();
  }
  return py::reinterpret_steal<py::str>(text);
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
  const char* name = overflow == 0 ? IntIdentifierName(family, raw) : nullptr;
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

py::object Request(NativeFile& file, int record) {
  std::shared_ptr<NativeObservation> observation;
  {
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
    if (!reader.Channel(channel, info)) return py::none();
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

// A number of the observation body's top level, converted as a values
// vector's would be; None when absent or not a number type.
py::object BodyNumber(const CPQDIF_E_Collection* body, const GUID& tag) {
  const CPQDIF_E_Scalar* scalar =
      body == nullptr ? nullptr : FindScalar(body, tag);
  int type = 0;
  uint8_t value[kScalarValueSize] = {};
  double number = 0.0;
  if (scalar == nullptr || !scalar->GetValue(type, value) ||
      type == ID_PHYS_TYPE_GUID || !ConvertValueToReal8(type, value, &number)) {
    return py::none();
  }
  return py::float_(number);
}

// (disturbance category text or None, magnitude or None, duration or
// None) as the observation body stores them at its top level.
py::tuple Characteristics(NativeObservation& observation) {
  Hold hold(observation.File().Lock());
  const CPQDIF_E_Collection* body = LiveReader(observation).Body();
  py::object category = py::none();
  const CPQDIF_E_Scalar* scalar =
      body == nullptr ? nullptr : FindScalar(body, tagDisturbanceCategoryID);
  GUID value{};
  if (scalar != nullptr && scalar->GetGuid(value)) category = GuidText(value);
  return py::make_tuple(category, BodyNumber(body, tagCharactMagnitude),
                        BodyNumber(body, tagCharactDuration));
}

int SeriesCount(NativeObservation& observation, int channel) {
  Hold hold(observation.File().Lock());
  return LiveReader(observation).SeriesCount(channel);
}

// The series count of every channel, in one call.
py::list SeriesCounts(NativeObservation& observation) {
  std::vector<int> counts;
  {
    Hold hold(observation.File().Lock());
    reader::ObservationReader& reader = LiveReader(observation);
    const int channels = reader.ChannelCount();
    counts.reserve(size_t(channels > 0 ? channels : 0));
    for (int channel = 0; channel < channels; ++channel) {
      counts.push_back(reader.SeriesCount(channel));
    }
  }
  py::list result(counts.size());
  for (size_t i = 0; i < counts.size(); ++i) result[i] = counts[i];
  return result;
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

const char* OutcomeName(SeriesOutcome outcome) {
  switch (outcome) {
    case SeriesOutcome::kValues:
      return "values";
    case SeriesOutcome::kNoValuesStored:
      return "no values are stored";
    case SeriesOutcome::kNotDecodable:
      return "values are stored but do not decode";
    case SeriesOutcome::kDroppedByLimit:
      return "values are stored but expand past the library's limit";
  }
  return "unknown";
}

// Values are stored but do not decode; the package names the series.
struct NotDecoded {
  const char* why;
};

// The decoded values in the decoder's own array, which the NumPy array
// owns from here on (freed when the array goes); an empty array when
// nothing is stored. Raises Undecodable, saying why, when values do not
// decode.
py::array_t<double> Values(NativeObservation& observation, int channel,
                           int series) {
  reader::SeriesValues result;
  {
    py::gil_scoped_release unlocked;
    Hold hold(observation.File().Lock());
    result = LiveReader(observation).Values(channel, series);
  }
  if (result.outcome == SeriesOutcome::kNoValuesStored) {
    return py::array_t<double>(0);
  }
  if (result.outcome != SeriesOutcome::kValues) {
    throw NotDecoded{OutcomeName(result.outcome)};
  }
  double* values = result.values.get();
  py::capsule owner(values,
                    [](void* p) { FreeDoubleArray(static_cast<double*>(p)); });
  result.values.release();
  return py::array_t<double>({py::ssize_t(result.count)},
                             {py::ssize_t(sizeof(double))}, values, owner);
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
    }
  });

  module.def(
      "version", [] { return "corvalt " CORVALT_PACKAGE_VERSION; },
      "The version of the native part (the project's version).");
  module.def(
      "identifier_name", &Identifier, py::arg("family"), py::arg("value"),
      "The dictionary name of an identifier value of a family, or None.");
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
      .def("close", &Close);

  py::class_<NativeObservation, std::shared_ptr<NativeObservation>>(
      module, "Observation")
      .def_property_readonly("live", &Live)
      .def("release", &Release)
      .def("info", &Info)
      .def("trigger", &Trigger)
      .def("channel", &Channel, py::arg("channel"), py::arg("with_name") = true)
      .def("series_count", &SeriesCount, py::arg("channel"))
      .def("series_counts", &SeriesCounts)
      .def("characteristics", &Characteristics)
      .def("series_definition", &SeriesDefinition, py::arg("channel"),
           py::arg("series"))
      .def("series_encoding", &SeriesEncoding, py::arg("channel"),
           py::arg("series"))
      .def("values", &Values, py::arg("channel"), py::arg("series"));
}
