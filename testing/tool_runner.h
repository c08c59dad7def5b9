// Test support for the tool's end-to-end tests: runs the built `corvalt`
// (or another program of the build) with arguments, capturing its exit
// status, standard output and standard error; and reads series values the
// way a host does, through the exported C functions.
#ifndef CORVALT_TOOL_TOOL_RUNNER_H_
#define CORVALT_TOOL_TOOL_RUNNER_H_

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace tool {

// The bundled sample and the real recording from the field (which may be
// absent).
const std::string kSample =
    std::string(CORVALT_SOURCE_DIR) + "/examples/sample.pqd";
const std::string kRecording =
    std::string(CORVALT_SHARED_DIR) + "/fixtures/real/meter-trend-day.pqd";

struct RunResult {
  int status = -1;  // exit status, -1 when the program did not exit
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Runs program with args; standard input is empty.
inline RunResult RunProgram(const std::string& program,
                            const std::vector<std::string>& args) {
  testfile::TempFile errors("stderr.txt");
  std::string command = ShellQuote(program);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  command += " </dev/null 2>" + ShellQuote(errors.path());
  RunResult result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    result.out.append(buffer, n);
  }
  const int status = pclose(pipe);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.err = ReadWholeFile(errors.path());
  return result;
}

inline RunResult RunTool(const std::vector<std::string>& args) {
  return RunProgram(CORVALT_TOOL_PATH, args);
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The cells of a CSV line that quotes none.
inline std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    cells.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return cells;
    start = comma + 1;
  }
}

// The cell at `index` of a CSV line that quotes none; when the line has
// fewer cells, a text saying so, so that a comparison fails instead of
// reading past the cells.
inline std::string CsvCell(const std::string& line, size_t index) {
  const std::vector<std::string> cells = CsvCells(line);
  if (index < cells.size()) return cells[index];
  return "(no cell " + std::to_string(index) + " in \"" + line + "\")";
}

inline bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

// The values of series (channel, series) of the observation at record
// index `record`, as pqdif_observation_series_data hands them to a host;
// false when any call fails. The record walk's trace goes to standard
// output, as it does for every host.
inline bool HostSeriesValues(const std::string& path, int record, int channel,
                             int series, std::vector<double>* values) {
  pqdif_handle h = pqdif_create();
  bool ok = h != nullptr && pqdif_open(h, path.c_str()) == 1;
  pqdif_observation obs = ok ? pqdif_request_observation(h, record) : nullptr;
  double* array = nullptr;
  int count = 0;
  ok = obs != nullptr && pqdif_observation_series_data(h, obs, channel, series,
                                                       &array, &count) == 1;
  if (ok) values->assign(array, array + count);
  pqdif_free_double_array(array);
  if (obs != nullptr) pqdif_release_observation(h, obs);
  pqdif_destroy(h);
  return ok;
}

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TOOL_RUNNER_H_
