// corvalt: looks into PQDIF files and gets their data out. This file only
// wires the command line (CLI11) to the subcommands.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "api/corvalt.h"
#include "tool/commands.h"
#include "tool/time_format.h"
#include "tool/tool_error.h"

namespace {

using corvalt::tool::Epoch;

constexpr int kExitUsage = 2;

// The --epoch option of the subcommands that show times.
void AddEpochOption(CLI::App* command, Epoch* epoch) {
  command
      ->add_option_function<std::string>(
          "--epoch",
          [epoch](const std::string& text) {
            corvalt::tool::ParseEpoch(text, epoch);
          },
          "Day 0 of stored timestamps: 1899-12-30 (the count writers in the "
          "field use; default) or 1900-01-01 (the format's text)")
      ->check(CLI::IsMember({"1899-12-30", "1900-01-01"}));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "corvalt: looks into PQDIF (IEEE 1159.3) power-quality files and gets "
      "their data out.",
      "corvalt"};
  app.require_subcommand(1);
  app.set_version_flag("--version",
                       std::string("corvalt 1.0 (") + corvalt_version() + ")");

  corvalt::tool::InfoOptions info;
  CLI::App* infoCommand = app.add_subcommand(
      "info", "List the records and the observations of a file");
  infoCommand->add_option("FILE", info.file, "The PQDIF file")->required();
  infoCommand->add_flag("--json", info.json, "Write the listing as JSON");
  AddEpochOption(infoCommand, &info.epoch);

  corvalt::tool::ShowOptions show;
  CLI::App* showCommand = app.add_subcommand(
      "show", "Describe one observation: its channels and their series");
  showCommand->add_option("FILE", show.file, "The PQDIF file")->required();
  showCommand
      ->add_option("OBS", show.observation,
                   "Observation number, as `corvalt info` lists it")
      ->required()
      ->check(CLI::NonNegativeNumber);
  showCommand->add_flag("--json", show.json, "Write the description as JSON");
  AddEpochOption(showCommand, &show.epoch);

  corvalt::tool::ExportOptions exportOptions;
  CLI::App* exportCommand = app.add_subcommand(
      "export", "Write the series values of one observation as CSV or JSON");
  exportCommand->add_option("FILE", exportOptions.file, "The PQDIF file")
      ->required();
  exportCommand
      ->add_option("OBS", exportOptions.observation,
                   "Observation number, as `corvalt info` lists it")
      ->required()
      ->check(CLI::NonNegativeNumber);
  exportCommand
      ->add_option("--channel", exportOptions.channel,
                   "Only this channel (default: every channel)")
      ->check(CLI::NonNegativeNumber);
  exportCommand
      ->add_option("--format", exportOptions.format, "csv (default) or json")
      ->check(CLI::IsMember({"csv", "json"}));
  exportCommand->add_option("-o,--output", exportOptions.output,
                            "Write to this file instead of standard output");
  AddEpochOption(exportCommand, &exportOptions.epoch);

  corvalt::tool::DumpOptions dump;
  CLI::App* dumpCommand = app.add_subcommand(
      "dump", "Print the element tree of one record or of every record");
  dumpCommand->add_option("FILE", dump.file, "The PQDIF file")->required();
  dumpCommand->add_option("--record", dump.record, "Only this record index")
      ->check(CLI::NonNegativeNumber);
  dumpCommand->add_flag("--all", dump.all,
                        "Show every value of a vector, not only the first");
  AddEpochOption(dumpCommand, &dump.epoch);

  corvalt::tool::CheckOptions check;
  CLI::App* checkCommand = app.add_subcommand(
      "check",
      "Validate the whole file; exit status 1 when a problem is found");
  checkCommand->add_option("FILE", check.file, "The PQDIF file")->required();
  checkCommand->add_flag("--json", check.json, "Write the report as JSON");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }

  std::string file;
  try {
    if (*infoCommand) {
      file = info.file;
      return corvalt::tool::RunInfo(info, std::cout);
    }
    if (*showCommand) {
      file = show.file;
      return corvalt::tool::RunShow(show, std::cout);
    }
    if (*exportCommand) {
      file = exportOptions.file;
      return corvalt::tool::RunExport(exportOptions, std::cout);
    }
    if (*dumpCommand) {
      file = dump.file;
      return corvalt::tool::RunDump(dump, std::cout);
    }
    file = check.file;
    return corvalt::tool::RunCheck(check, std::cout);
  } catch (const corvalt::tool::ToolError& e) {
    corvalt::tool::PrintError(file, e.what());
  } catch (const std::bad_alloc&) {
    corvalt::tool::PrintError(file, "out of memory");
  } catch (const std::exception& e) {
    corvalt::tool::PrintError(file, e.what());
  }
  return 1;
}
