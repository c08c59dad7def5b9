// The analysis layer for Python: an open file's events and its ten-minute
// values for the compliance checks, the checks themselves, and an
// observation's event as the domain model reads it. Rows are plain
// tuples; the package makes DataFrames of them.
#ifndef CORVALT_PYTHON_NATIVE_ANALYSIS_CALLS_H_
#define CORVALT_PYTHON_NATIVE_ANALYSIS_CALLS_H_

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "python/native/native_file.h"

namespace corvalt {
namespace python {

// The event rows of the file, as `corvalt events` lists them: tuples of
// (observation, day, seconds, offset, category name or None, channels,
// phases, worst phase, residual %, reference, reference source, magnitude,
// duration, source, computed residual %, computed duration, itic,
// semi_f47), absent values None. `waveforms` false reads the stored
// characteristics only.
pybind11::list FileEventRows(NativeFile& file, const std::string& name,
                             std::optional<double> nominal, bool waveforms);

// The file's ten-minute values by quantity: ([(quantity, phase, order,
// days, values)], [(quantity, phase, order, observation, interval s)],
// {phase: stored nominal}).
pybind11::tuple FileComplianceInput(NativeFile& file, const std::string& name);

// The EN 50160 checks over the inputs of many files (each as
// FileComplianceInput gives it, with its file name first): (nominal
// voltage or None when there is none, nominal frequency, start days, end
// days, [(week day, quantity, phase, criterion, required %, within %,
// intervals, pass)], [missing quantity], [(file, observation, quantity,
// phase, interval s)]).
pybind11::tuple CheckComplianceOf(const pybind11::list& inputs,
                                  std::optional<double> nominal,
                                  int epochShift);

// The observation's event: (category text or None, [(channel or None,
// series or None, tag name, value)], [(definition, channel or None,
// resolved, name, phase)]); values are floats, texts, GUID texts or lists
// of them.
pybind11::tuple ObservationEvent(NativeObservation& observation);

// The event rows of one observation (number `number` of file `name`), as
// FileEventRows gives them.
pybind11::list ObservationEventRows(NativeObservation& observation,
                                    const std::string& name, int number,
                                    std::optional<double> nominal);

// Each voltage waveform channel's Urms(1/2), the envelope its events are
// found in: [(channel, times, rms)], times in seconds from the start of
// the observation as NumPy arrays.
pybind11::list ObservationEnvelopes(NativeObservation& observation,
                                    std::optional<double> nominal);

// (base quantity or None, nominal quantity or None) of a series.
pybind11::tuple SeriesQuantities(NativeObservation& observation, int channel,
                                 int series);

}  // namespace python
}  // namespace corvalt

#endif  // CORVALT_PYTHON_NATIVE_ANALYSIS_CALLS_H_
