// corvalt: looks into PQDIF files and gets their data out. This file only
// wires the command line (CLI11) to the subcommands.
#include <CLI/CLI.hpp>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "base/ordered_pool.h"
#include "tool/commands/commands.h"
#include "tool/file_sections.h"
#include "tool/observation_number.h"
#include "tool/time_format.h"
#include "tool/tool_error.h"

namespace {

using corvalt::tool::Epoch;

// The status for a command line that cannot be run: an unknown subcommand, a parse failure or a
// UsageError from a command. Other errors caught in main end with 1.
constexpr int kExitUsage = 2;

// The --epoch option of the subcommands that show times.
void AddEpochOption(CLI::App* command, Epoch* epoch) {
  // The callback writes through the pointer during parsing, so the Epoch must outlive the call to
  // parse. Without the option the callback does not run and the Epoch keeps the value it had.
  command
      ->add_option_function<std::string>(
          "--epoch",
          [epoch](const std::string& text) {
            // The membership check below runs ahead of this callback, so no text but the two
            // listed dates arrives here.
            corvalt::tool::ParseEpoch(text, epoch);
          },
          "Day 0 of stored timestamps: 1899-12-30 (the count writers in the "
          "field use; default) or 1900-01-01 (the format's text)")
      ->check(CLI::IsMember({"1899-12-30", "1900-01-01"}));
}

// The options that choose channels and series, on `show` and `export`;
// each may be repeated, and any of its values may match.
void AddSelectionOptions(CLI::App* command,
                         corvalt::tool::Selection* selection) {
  // The table is local, but its pointers lead to the vectors of the caller's Selection. Those are
  // what the options bind to, so the table may go when this function returns while the Selection
  // must stay.
  const struct {
    const char* name;
    std::vector<std::string>* values;
    const char* help;
  } options[] = {
      {"--channel", &selection->channels,
       "Only these channels: an index, a name or a glob of names (\"Va*\")"},
      {"--phase", &selection->phases,
       "Only channels of this phase (AN, BN, ...)"},
      {"--quantity", &selection->quantities,
       "Only channels of this quantity (voltage, current, ...)"},
      {"--value-type", &selection->valueTypes,
       "Only series of this value type (AVG, MIN, MAX, ...)"},
      {"--characteristic", &selection->characteristics,
       "Only series of this characteristic (RMS, ...)"},
  };
  // An option bound to a vector would by default go on taking the arguments after it. In `show
  // --channel Va a.pqd 0` it would swallow the file and the number as channels; without extra
  // arguments each use takes one value.
  for (const auto& option : options) {
    command
        ->add_option(option.name, *option.values,
                     std::string(option.help) + "; repeat for more")
        ->allow_extra_args(false);
  }
}

// The -j option of the subcommands that read many files: files read at
// once, by default as many as the cores this process may use.
void AddJobsOption(CLI::App* command, int* jobs) {
  *jobs = corvalt::AvailableCores();
  // The core count is stored before the option is bound, so it stands unless -j is given. Zero and
  // negative counts are refused while parsing.
  command
      ->add_option("-j,--jobs", *jobs,
                   "Files read at once, each on a thread of its own (default: "
                   "the cores available); the output is that of reading them "
                   "one after the other")
      ->check(CLI::PositiveNumber);
}

// The --nominal option of the subcommands that judge voltages.
void AddNominalOption(CLI::App* command, std::optional<double>* nominal,
                      const char* help) {
  // A callback rather than a bound number leaves the optional empty when the option is absent, so
  // a command can tell "not given" from a voltage. Zero and negative voltages do not pass the
  // check.
  command
      ->add_option_function<double>(
          "--nominal", [nominal](double volts) { *nominal = volts; }, help)
      ->check(CLI::PositiveNumber);
}

// A command over several files with one output: events and summary.
CLI::App* AddArchiveCommand(CLI::App* app, const char* name,
                            const char* description, const char* nominalHelp,
                            corvalt::tool::ArchiveOptions* options) {
  // The options are bound by reference, so they must live until the command has run. The command
  // is returned for the caller to add what is not shared here, such as -j.
  CLI::App* command = app->add_subcommand(name, description);
  command->add_option("FILE", options->files, "The PQDIF files")->required();
  AddNominalOption(command, &options->nominal, nominalHelp);
  command
      ->add_option("--format", options->format, "text (default), csv or json")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  command->add_option("-o,--output", options->output,
                      "Write to this file instead of standard output");
  AddEpochOption(command, &options->epoch);
  return command;
}

// Must name every subcommand that main registers: a name missing here is refused before CLI11 sees
// it, even when it was added to the app. The list in the error message comes from here too.
constexpr const char* kSubcommands[] = {"info",    "show",  "export", "events",
                                        "summary", "dump",  "check",  "convert",
                                        "rewrite", "report"};

// The --compression option of the subcommands that write PQDIF files.
void AddCompressionOption(CLI::App* command, std::string* compression) {
  command
      ->add_option("--compression", *compression,
                   "Compression of the record bodies: zlib (default) or none")
      ->check(CLI::IsMember({"zlib", "none"}));
}

// The first argument that is no option must name a subcommand.
bool UnknownSubcommand(int argc, char** argv, std::string* name) {
  // No argument at all, or an option first as in `corvalt --version`, is left to CLI11. An empty
  // first argument does not start with a dash and so counts as an unknown name.
  if (argc < 2 || argv[1][0] == '-') return false;
  for (const char* known : kSubcommands) {
    if (std::strcmp(argv[1], known) == 0) return false;
  }
  *name = argv[1];
  // The name is set on this path alone; callers may read it only after true.
  return true;
}

// The file an error names: the command's one file, or none when it has
// several (their errors name their file themselves).
std::string ExportSubject(const std::vector<std::string>& inputs) {
  // `export a.pqd` and `export a.pqd 3` both give a.pqd, since the 3 is an observation number.
  // `export a.pqd b.pqd` gives an empty string.
  if (inputs.size() == 1 ||
      (inputs.size() == 2 && corvalt::tool::LooksLikeNumber(inputs[1]))) {
    return inputs[0];
  }
  return std::string();
}

}  // namespace

int main(int argc, char** argv) {
  // The options structs below are bound to the app by reference and filled by parse, so they are
  // declared here, in the frame that outlives both parsing and the run.
  CLI::App app{
      "corvalt: looks into PQDIF (IEEE 1159.3) power-quality files and gets "
      "their data out.",
      "corvalt"};
  // Exactly one subcommand is accepted. The chain of tests after parsing depends on this, as its
  // last branch tests nothing.
  app.require_subcommand(1);
  app.set_version_flag("--version",
                       std::string("corvalt 1.0 (") + corvalt_version() + ")");

  corvalt::tool::InfoOptions info;
  std::vector<std::string> infoFiles;
  CLI::App* infoCommand = app.add_subcommand(
      "info", "List the records and the observations of each file");
  // The paths go to a vector of their own; the options hold one path, which is set anew for each
  // file when the command runs.
  infoCommand->add_option("FILE", infoFiles, "The PQDIF files")->required();
  infoCommand->add_flag("--json", info.json, "Write the listing as JSON");
  AddEpochOption(infoCommand, &info.epoch);

  corvalt::tool::ShowOptions show;
  std::vector<std::string> showArgs;
  CLI::App* showCommand = app.add_subcommand(
      "show",
      "Describe one observation of each file: its channels and their series");
  // Files and observation number share one positional, because a list of open length takes every
  // remaining word. The number is split off after parsing. Being required guarantees one word, not
  // the two that show needs, so the count is checked there as well.
  showCommand
      ->add_option("FILE", showArgs,
                   "FILE... OBS: the PQDIF files, then the observation "
                   "number as `corvalt info` lists it")
      ->required();
  AddSelectionOptions(showCommand, &show.selection);
  showCommand->add_flag("--json", show.json, "Write the description as JSON");
  AddEpochOption(showCommand, &show.epoch);

  corvalt::tool::ExportOptions exportOptions;
  CLI::App* exportCommand = app.add_subcommand(
      "export",
      "Write series values as CSV, JSON or COMTRADE: of observation OBS of "
      "FILE, of every observation of FILE, or of several files as one "
      "timeline");
  // The observation number arrives in the same list as the files, and the whole list is handed to
  // RunExport.
  exportCommand
      ->add_option("FILE", exportOptions.inputs,
                   "The PQDIF file or files; after one file, OBS: the "
                   "observation number as `corvalt info` lists it")
      ->required();
  AddSelectionOptions(exportCommand, &exportOptions.selection);
  exportCommand
      ->add_option("--format", exportOptions.format,
                   "csv (default), json, or comtrade (a waveform observation)")
      ->check(CLI::IsMember({"csv", "json", "comtrade"}));
  exportCommand->add_option(
      "-o,--output", exportOptions.output,
      "Write to this file instead of standard output; a directory for the "
      "CSV of every observation of one file; NAME for NAME.cfg and NAME.dat");
  exportCommand->add_flag(
      "--timeline", exportOptions.timeline,
      "One CSV timeline of every observation, also for a single file");
  exportCommand->add_flag("--binary", exportOptions.binaryData,
                          "COMTRADE data in binary (default: ASCII)");
  AddJobsOption(exportCommand, &exportOptions.jobs);
  AddEpochOption(exportCommand, &exportOptions.epoch);

  corvalt::tool::EventsOptions events;
  // Events and summary share their options through AddArchiveCommand and differ in their texts;
  // the job count is added to each afterwards.
  CLI::App* eventsCommand = AddArchiveCommand(
      &app, "events",
      "List the dips, swells and interruptions of the files, sorted by "
      "time: stored characteristics and those the waveforms show",
      "The nominal voltage (V) that residuals are measured against where "
      "the file stores no base or nominal quantity",
      &events);
  AddJobsOption(eventsCommand, &events.jobs);
  corvalt::tool::SummaryOptions summary;
  CLI::App* summaryCommand = AddArchiveCommand(
      &app, "summary",
      "Check the ten-minute values of the files against EN 50160, week by "
      "calendar week",
      "The nominal supply voltage (V); needed unless the files store one",
      &summary);
  AddJobsOption(summaryCommand, &summary.jobs);

  corvalt::tool::DumpOptions dump;
  std::vector<std::string> dumpFiles;
  CLI::App* dumpCommand = app.add_subcommand(
      "dump",
      "Print the element tree of one record or of every record of each file");
  dumpCommand->add_option("FILE", dumpFiles, "The PQDIF files")->required();
  dumpCommand->add_option("--record", dump.record, "Only this record index")
      ->check(CLI::NonNegativeNumber);
  dumpCommand->add_flag("--all", dump.all,
                        "Show every value of a vector, not only the first");
  AddEpochOption(dumpCommand, &dump.epoch);

  corvalt::tool::CheckOptions check;
  std::vector<std::string> checkFiles;
  CLI::App* checkCommand = app.add_subcommand(
      "check",
      "Validate each whole file; exit status 1 when a problem is found in "
      "any");
  checkCommand->add_option("FILE", checkFiles, "The PQDIF files")->required();
  checkCommand->add_flag("--json", check.json, "Write the report as JSON");
  // The 1 is replaced at once by the core count. The number stays outside CheckOptions because it
  // steers the loop over the files, not the check of one file.
  int checkJobs = 1;
  AddJobsOption(checkCommand, &checkJobs);

  corvalt::tool::ConvertOptions convert;
  CLI::App* convertCommand = app.add_subcommand(
      "convert", "Write a COMTRADE record or a CSV timeline as a PQDIF file");
  convertCommand
      ->add_option("INPUT", convert.input,
                   "NAME.cfg (with NAME.dat) or NAME.dat, or a CSV timeline "
                   "as `corvalt export --timeline` writes it")
      ->required();
  convertCommand->add_option("-o,--output", convert.output, "The PQDIF file")
      ->required();
  AddCompressionOption(convertCommand, &convert.compression);
  AddEpochOption(convertCommand, &convert.epoch);

  corvalt::tool::RewriteOptions rewrite;
  CLI::App* rewriteCommand = app.add_subcommand(
      "rewrite",
      "Write the observations of one or more PQDIF files, selected and in "
      "time order, as one new file");
  rewriteCommand->add_option("FILE", rewrite.inputs, "The PQDIF file or files")
      ->required();
  rewriteCommand->add_option("-o,--output", rewrite.output, "The PQDIF file")
      ->required();
  AddCompressionOption(rewriteCommand, &rewrite.compression);
  AddSelectionOptions(rewriteCommand, &rewrite.selection);
  rewriteCommand->add_option(
      "--from", rewrite.from,
      "Only observations that start at or after this time (ISO 8601)");
  rewriteCommand->add_option("--to", rewrite.to,
                             "Only observations that start before this time");
  rewriteCommand->add_flag(
      "--salvage", rewrite.salvage,
      "Keep the readable records of a damaged file (default: leave it out)");
  AddEpochOption(rewriteCommand, &rewrite.epoch);

  corvalt::tool::ReportOptions report;
  CLI::App* reportCommand = app.add_subcommand(
      "report",
      "Write one self-contained HTML page of the files: meter, period and "
      "integrity, events, trends and the EN 50160 summary");
  reportCommand->add_option("FILE", report.files, "The PQDIF files")
      ->required();
  reportCommand->add_option(
      "-o,--output", report.output,
      "The page to write (standard output when not given)");
  AddNominalOption(reportCommand, &report.nominal,
                   "Nominal voltage in volts: the events' reference where the "
                   "files store none, and the EN 50160 summary");
  AddEpochOption(reportCommand, &report.epoch);
  AddJobsOption(reportCommand, &report.jobs);

  std::string unknown;
  // Must come before parse, which would otherwise report a mistyped name in its own words.
  // `corvalt exprt a.pqd` prints the unknown name with the known ones and ends with status 2.
  if (UnknownSubcommand(argc, argv, &unknown)) {
    std::string list;
    for (const char* known : kSubcommands) {
      list += list.empty() ? known : std::string(", ") + known;
    }
    corvalt::tool::PrintError(
        std::string(),
        "unknown subcommand \"" + unknown + "\"; the subcommands are " + list);
    return kExitUsage;
  }
  try {
    // Help and version requests also leave parse as exceptions. They are of type Success, which
    // derives from ParseError, so that handler has to stand first or --help would be reported as
    // an error.
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // Prints the help or version text and returns status 0.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line, as every other message of the tool.
    std::string what = e.what();
    // CLI11 messages may span several lines; each break becomes a space.
    for (char& c : what) {
      if (c == '\n') c = ' ';
    }
    corvalt::tool::PrintError(std::string(), what + " (see corvalt --help)");
    return kExitUsage;
  }

  // Declared outside the try block so that the handlers can name the file at fault. It stays empty
  // when a command has several files, and then the error must bring its own file name.
  std::string file;
  try {
    using corvalt::tool::RunForEachFile;
    // A subcommand converts to true when it was the one on the command line, so exactly one branch
    // runs, and each returns the status of its command.
    if (*infoCommand) {
      file = infoFiles.size() == 1 ? infoFiles[0] : std::string();
      return RunForEachFile(infoFiles, info.json, std::cout,
                            [&](const std::string& path, std::ostream& out) {
                              // One options struct serves all files by having its path replaced.
                              // That holds only while files are read one after the other; a job
                              // count here would need a copy per file, as check makes.
                              info.file = path;
                              return corvalt::tool::RunInfo(info, out);
                            });
    }
    if (*showCommand) {
      // `show a.pqd` has one word and cannot tell whether the file or the number is missing. The
      // error is thrown before `file` is set, so it names no file.
      if (showArgs.size() < 2) {
        throw corvalt::tool::UsageError(
            "show needs FILE and OBS (see corvalt show --help)");
      }
      // `show a.pqd b.pqd 3` takes "3" as the observation and leaves the two files. The number
      // must be removed before the list is counted and looped over, or it would be opened as a
      // file.
      show.observation = showArgs.back();
      showArgs.pop_back();
      file = showArgs.size() == 1 ? showArgs[0] : std::string();
      return RunForEachFile(showArgs, show.json, std::cout,
                            [&](const std::string& path, std::ostream& out) {
                              show.file = path;
                              return corvalt::tool::RunShow(show, out);
                            });
    }
    if (*exportCommand) {
      // Set before the run, so that an error thrown from RunExport without a file name can still
      // be given one.
      file = ExportSubject(exportOptions.inputs);
      return corvalt::tool::RunExport(exportOptions, std::cout);
    }
    if (*eventsCommand) {
      if (events.files.size() == 1) file = events.files[0];
      return corvalt::tool::RunEvents(events, std::cout);
    }
    if (*summaryCommand) {
      if (summary.files.size() == 1) file = summary.files[0];
      return corvalt::tool::RunSummary(summary, std::cout);
    }
    if (*dumpCommand) {
      file = dumpFiles.size() == 1 ? dumpFiles[0] : std::string();
      // The false stands where the other commands pass their JSON flag; dump has no such option.
      return RunForEachFile(dumpFiles, false, std::cout,
                            [&](const std::string& path, std::ostream& out) {
                              dump.file = path;
                              return corvalt::tool::RunDump(dump, out);
                            });
    }
    if (*convertCommand) {
      // Convert takes a single input, so there is always a file to name.
      file = convert.input;
      return corvalt::tool::RunConvert(convert, std::cout);
    }
    if (*rewriteCommand) {
      file = rewrite.inputs.size() == 1 ? rewrite.inputs[0] : std::string();
      return corvalt::tool::RunRewrite(rewrite, std::cout);
    }
    if (*reportCommand) {
      file = report.files.size() == 1 ? report.files[0] : std::string();
      return corvalt::tool::RunReport(report, std::cout);
    }
    // Reached for check alone: one subcommand is required and the other nine have returned above.
    file = checkFiles.size() == 1 ? checkFiles[0] : std::string();
    return RunForEachFile(
        checkFiles, check.json, std::cout,
        [&](const std::string& path, std::ostream& out) {
          // A copy for each file: files run at once.
          corvalt::tool::CheckOptions one = check;
          one.file = path;
          return corvalt::tool::RunCheck(one, out);
        },
        checkJobs);
  } catch (const corvalt::tool::UsageError& e) {
    // A file name carried by the error wins over the one set before the run, since it was known
    // where the error arose. Mistakes a command finds in its arguments end with the same status as
    // those found by parsing.
    corvalt::tool::PrintError(e.File().empty() ? file : e.File(), e.what());
    return kExitUsage;
  } catch (const corvalt::tool::ToolError& e) {
    // Returns nothing here: this handler and the two after it print their message and fall through
    // to the final status 1.
    corvalt::tool::PrintError(e.File().empty() ? file : e.File(), e.what());
  } catch (const std::bad_alloc&) {
    // Stands before the handler for std::exception, its base class, which would print the
    // library's own text for it instead.
    corvalt::tool::PrintError(file, "out of memory");
  } catch (const std::exception& e) {
    // The last resort for errors of the standard library and others derived from it, so that they
    // end in one message and not in an abort.
    corvalt::tool::PrintError(file, e.what());
  }
  // Reached only after an error was printed; a command that finishes returns its own status above.
  return 1;
}
