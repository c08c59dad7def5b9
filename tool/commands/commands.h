// The subcommands of the corvalt tool: their options, as main fills them
// from the command line, and the functions that run them. Each returns the
// exit status (0, or 1 when it found the file damaged) and throws
// ToolError for a failure that ends it.
#ifndef CORVALT_TOOL_COMMANDS_H_
#define CORVALT_TOOL_COMMANDS_H_

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tool/selection.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

struct InfoOptions {
  std::string file;
  bool json = false;
  Epoch epoch = Epoch::k18991230;
};
int RunInfo(const InfoOptions& options, std::ostream& out);

struct ShowOptions {
  std::string file;
  std::string observation;  // checked against the file
  Selection selection;
  bool json = false;
  Epoch epoch = Epoch::k18991230;
};
int RunShow(const ShowOptions& options, std::ostream& out);

struct ExportOptions {
  // FILE... and, after one file, OBS: "day1.pqd day2.pqd" or "day1.pqd 3".
  std::vector<std::string> inputs;
  Selection selection;
  std::string format = "csv";  // csv, json or comtrade
  // Standard output when empty or "-"; a directory for the CSV files of
  // every observation of one file; the record's name for COMTRADE.
  std::string output;
  bool timeline = false;    // one timeline also from one file
  bool binaryData = false;  // COMTRADE .dat in binary
  Epoch epoch = Epoch::k18991230;
  // Files read at once for a timeline of several files.
  int jobs = 1;
};
int RunExport(const ExportOptions& options, std::ostream& out);

// `events` and `summary`: several files, one output.
struct ArchiveOptions {
  std::vector<std::string> files;
  std::string format = "text";  // text, csv or json
  std::optional<double> nominal;
  std::string output;  // standard output when empty or "-"
  Epoch epoch = Epoch::k18991230;
  // Files read at once.
  int jobs = 1;
};
using EventsOptions = ArchiveOptions;
using SummaryOptions = ArchiveOptions;
int RunEvents(const EventsOptions& options, std::ostream& out);
int RunSummary(const SummaryOptions& options, std::ostream& out);

struct DumpOptions {
  std::string file;
  int record = -1;  // every record
  bool all = false;
  Epoch epoch = Epoch::k18991230;
};
int RunDump(const DumpOptions& options, std::ostream& out);

struct ConvertOptions {
  std::string input;  // NAME.cfg or NAME.dat (COMTRADE), or a CSV timeline
  std::string output;
  std::string compression = "zlib";  // zlib or none
  Epoch epoch = Epoch::k18991230;
};
int RunConvert(const ConvertOptions& options, std::ostream& out);

struct RewriteOptions {
  std::vector<std::string> inputs;
  std::string output;
  std::string compression = "zlib";  // zlib or none
  Selection selection;
  // Only observations that start at or after `from` and before `to` (ISO
  // 8601 text in the epoch); empty: no bound.
  std::string from;
  std::string to;
  bool salvage = false;  // keep the readable records of damaged inputs
  Epoch epoch = Epoch::k18991230;
};
int RunRewrite(const RewriteOptions& options, std::ostream& out);

struct CheckOptions {
  std::string file;
  bool json = false;
};
int RunCheck(const CheckOptions& options, std::ostream& out);

struct ReportOptions {
  std::vector<std::string> files;
  std::string output;  // the page; standard output when empty or "-"
  // Volts: the events' reference where the files store none, and the
  // EN 50160 summary's nominal.
  std::optional<double> nominal;
  Epoch epoch = Epoch::k18991230;
  int jobs = 1;  // files read at once
};
// Returns 1 when a file was damaged or could not be read (the page says
// so), else 0.
int RunReport(const ReportOptions& options, std::ostream& out);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_COMMANDS_H_
