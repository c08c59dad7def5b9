// Test support: a catalogue of well-formed files covering every structure
// the tests build (record orders, every physical type, every storage
// method, shared series, transducers, texts, headers with gaps, unknown
// record kinds), each plain and with record-level zlib compression. The
// fuzz seed corpus is written from it and the many-handles test reads it.
#ifndef CORVALT_TESTING_SAMPLE_FILES_H_
#define CORVALT_TESTING_SAMPLE_FILES_H_

#include <string>
#include <vector>

#include "testing/file_builder.h"

namespace corvalt {
namespace testfile {

struct SampleFile {
  std::string name;  // short, usable as a file name
  FileLayout layout;
};

// The standard sample: a data source with channel 0 "Va" (a plain and a
// scaled series) and channel 1 "Ib" (no quantity type or measured);
// monitor settings with calibration on and a transducer of 14400 : 120
// for definition 0; an observation "Sag on Va" starting at day 2.25 with
// both channels.
Record StandardDataSource();
Record CalibratedSettings();
Observation StandardObservation();
// Container, data source, monitor settings, observation.
FileLayout StandardSampleLayout();
// The standard sample built, with every body after the container deflated
// (record-level zlib) when compressed.
BuiltFile StandardSampleFile(bool compressed);

// Every sample; the compressed variant of each is named "<name>-zlib".
std::vector<SampleFile> SampleFiles();

// A data source of one channel definition, `defn`, and an observation
// whose one channel instance holds the given series.
FileLayout TwoSeriesFile(const ChannelDefn& defn,
                         std::vector<SeriesInstance> series);
// A channel definition of two series definitions of the storage method.
ChannelDefn TwoDefinitions(uint32_t storageMethod);
// A series instance holding the values as REAL8.
SeriesInstance WithValues(std::vector<double> values);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_SAMPLE_FILES_H_
