// An item is either a native observation, written with copies of its own
// record trees, or a frame's description:
//   (name, start day, start seconds,
//    [(name, phase, quantity type, quantity measured, times or None,
//      the time series' position among the channel's series,
//      [(units, value type or None, label, characteristic, values)])])
// identifiers as raw values or as names or GUID text, which the writer
// looks up; times and values as float64 arrays. The trees of every item
// are made while the GIL is held; the file is written without it.
#include "python/native/native_writer.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "python/native/native_file.h"
#include "tags/tag_ids.h"
#include "writer/file_writer.h"
#include "writer/identifier_lookup.h"
#include "writer/new_observation.h"
#include "writer/observation_sequence.h"
#include "writer/tree.h"
#include "writer/tree_copy.h"

namespace py = pybind11;

namespace corvalt {
namespace python {
namespace {

using writer::Tree;

struct WriteFailure {
  std::string why;
};

// The three trees an observation is written with.
struct Item {
  Tree dataSource;
  Tree settings;
  Tree observation;
};

using Floats = py::array_t<double, py::array::c_style | py::array::forcecast>;

std::vector<double> Values(const py::handle& array) {
  const Floats values = py::cast<Floats>(array);
  const double* data = values.data();
  return std::vector<double>(data, data + values.size());
}

// An integer identifier given raw or by name.
int32_t IntIdentifier(const py::handle& value, const GUID& parent,
                      const char* prefix) {
  if (value.is_none()) return 0;
  if (py::isinstance<py::int_>(value)) return value.cast<int32_t>();
  const std::string name = py::str(value);
  const auto found = writer::IntIdentifierNamed(parent, prefix, name);
  if (!found) throw py::value_error("no identifier is named " + name);
  return *found;
}

std::optional<GUID> GuidIdentifier(const py::handle& value, const GUID& parent,
                                   const char* prefix) {
  if (value.is_none()) return std::nullopt;
  const std::string name = py::str(value);
  const auto found = writer::GuidIdentifierNamed(parent, prefix, name);
  if (!found) throw py::value_error("no identifier is named " + name);
  return found;
}

bool IsVal(const std::string& label) {
  std::string upper = label;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return upper == "VAL";
}

// The value type is the one given, else the one the label names, else
// VAL with the label as its name, so that the series reads back under
// its label.
writer::NewSeries FrameSeries(const py::handle& described) {
  const py::tuple t = py::cast<py::tuple>(described);
  writer::NewSeries s;
  s.quantityUnits = IntIdentifier(t[0], tagQuantityUnitsID, "ID_QU_");
  const std::string label = py::str(t[2]);
  std::optional<GUID> valueType =
      GuidIdentifier(t[1], tagValueTypeID, "ID_SERIES_VALUE_TYPE_");
  if (!valueType) {
    valueType = writer::GuidIdentifierNamed(tagValueTypeID,
                                            "ID_SERIES_VALUE_TYPE_", label);
  }
  s.valueType = valueType.value_or(ID_SERIES_VALUE_TYPE_VAL);
  if (s.valueType == ID_SERIES_VALUE_TYPE_VAL && !IsVal(label)) {
    s.valueTypeName = label;
  }
  s.characteristic =
      GuidIdentifier(t[3], tagQuantityCharacteristicID, "ID_QC_");
  if (s.characteristic && *s.characteristic == GUID{}) {
    s.characteristic.reset();
  }
  s.values = Values(t[4]);
  return s;
}

// The first channel's time base, which the others share when theirs is
// the same.
struct TimeBase {
  std::vector<double> seconds;
  uint32_t series = 0;
  bool given = false;
};

writer::NewChannel FrameChannel(const py::handle& described, TimeBase* base) {
  const py::tuple t = py::cast<py::tuple>(described);
  writer::NewChannel c;
  c.name = py::str(t[0]);
  c.phase = IntIdentifier(t[1], tagPhaseID, "ID_PHASE_");
  c.quantityType = GuidIdentifier(t[2], tagQuantityTypeID, "ID_QT_")
                       .value_or(ID_QT_WAVEFORM);
  c.quantityMeasured = IntIdentifier(t[3], tagQuantityMeasuredID, "ID_QM_");
  if (t.size() > 7 && !t[7].is_none()) c.groupId = t[7].cast<int32_t>();
  for (const py::handle& s : py::cast<py::list>(t[6])) {
    c.series.push_back(FrameSeries(s));
  }
  const int position = t[5].cast<int>();
  if (t[4].is_none() || position < 0 || size_t(position) > c.series.size()) {
    return c;
  }
  writer::NewSeries time;
  time.quantityUnits = ID_QU_SECONDS;
  time.valueType = writer::kTimeValueType;
  time.values = Values(t[4]);
  if (!base->given) {
    base->seconds = time.values;
    base->series = uint32_t(position);
    base->given = true;
  } else if (base->seconds == time.values) {
    time.values.clear();
    time.sharedFrom = std::make_pair(0u, base->series);
  }
  c.series.insert(c.series.begin() + position, std::move(time));
  return c;
}

Item FrameItem(const py::tuple& frame) {
  writer::NewObservation o;
  o.name = py::str(frame[0]);
  o.start.day = frame[1].cast<uint32_t>();
  o.start.sec = frame[2].cast<double>();
  o.created = o.start;
  TimeBase base;
  for (const py::handle& c : py::cast<py::list>(frame[3])) {
    o.channels.push_back(FrameChannel(c, &base));
  }
  Item item;
  item.dataSource = writer::DataSourceTree(writer::NewSource{}, o.channels);
  item.observation = writer::ObservationTree(o);
  return item;
}

Tree CopyOrNull(const CPQDIF_E_Collection* tree) {
  return tree == nullptr ? nullptr : writer::CopyTree(*tree);
}

Item ObservationItem(NativeObservation& observation) {
  std::lock_guard<std::recursive_mutex> hold(observation.File().Lock());
  reader::ObservationReader* reader = observation.Reader();
  if (reader == nullptr) {
    throw py::value_error(observation.FileClosed()
                              ? "an observation of a closed file"
                              : "a released observation");
  }
  Item item;
  item.observation = CopyOrNull(reader->Body());
  item.dataSource = CopyOrNull(reader->DataSourceBody());
  item.settings = CopyOrNull(reader->MonitorSettingsBody());
  return item;
}

void Write(const std::string& path, const py::list& items,
           const std::string& compression) {
  writer::FileOptions options;
  if (compression == "none") {
    options.compression = writer::Compression::kNone;
  } else if (compression != "zlib") {
    throw py::value_error("compression is \"zlib\" or \"none\", not \"" +
                          compression + "\"");
  }
  std::vector<Item> made;
  for (const py::handle& item : items) {
    if (py::isinstance<NativeObservation>(item)) {
      made.push_back(ObservationItem(item.cast<NativeObservation&>()));
    } else {
      made.push_back(FrameItem(py::cast<py::tuple>(item)));
    }
  }
  std::string error;
  {
    py::gil_scoped_release unlocked;
    std::unique_ptr<writer::FileWriter> file =
        writer::FileWriter::Create(path, options, nullptr, &error);
    if (file != nullptr) {
      writer::ObservationSequence sequence(file.get());
      bool ok = true;
      for (Item& item : made) {
        ok = ok &&
             sequence.Add(std::move(item.dataSource), std::move(item.settings),
                          std::move(item.observation));
      }
      if (!ok || !file->Commit()) error = file->Error();
    }
  }
  if (!error.empty()) throw WriteFailure{error};
}

}  // namespace

void AddWriter(py::module_& module) {
  static py::exception<WriteFailure> failure(module, "WriteFailure");
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const WriteFailure& error) {
      failure(error.why.c_str());
    }
  });
  module.def("write", &Write, py::arg("path"), py::arg("items"),
             py::arg("compression"),
             "Writes the items (observations, frame descriptions) as one "
             "PQDIF file.");
}

}  // namespace python
}  // namespace corvalt
