// corvalt export: the values of one observation, of every observation of
// a file, or of every observation of several files as one timeline; as
// CSV, JSON or (for a waveform observation) COMTRADE.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <memory>
#include <utility>

#include "tool/commands/commands.h"
#include "tool/file_pool.h"
#include "tool/formats/comtrade_export.h"
#include "tool/formats/json_export.h"
#include "tool/formats/observation_csv.h"
#include "tool/observation_number.h"
#include "tool/path_names.h"
#include "tool/pqdif_file.h"
#include "tool/timeline_merge.h"
#include "tool/tool_error.h"
#include "tool/views/loss_report.h"
#include "tool/views/progress.h"
#include "tool/views/value_format.h"

namespace corvalt {
namespace tool {
namespace {

struct Inputs {
  std::vector<std::string> files;
  std::string observation;  // empty: every observation
};

// A last argument that reads as a number and names no file is OBS.
Inputs SplitInputs(const std::vector<std::string>& args) {
  Inputs inputs;
  inputs.files = args;
  if (args.size() >= 2 && LooksLikeNumber(args.back()) &&
      !PathExists(args.back())) {
    inputs.observation = args.back();
    inputs.files.pop_back();
    if (inputs.files.size() > 1) {
      throw UsageError(
          "OBS goes with one FILE only; without OBS every "
          "observation of every FILE is exported");
    }
  }
  return inputs;
}

// An opened file; once it was read, ReportLoss gives it its one line of
// warning when it lost data, and the exit status.
struct OpenFile {
  explicit OpenFile(const std::string& path) : file(path) {}
  PqdifFile file;
};

bool AnyValues(const std::vector<ChannelData>& channels) {
  for (const ChannelData& data : channels) {
    for (const SeriesView& s : data.series) {
      if (s.decoded) return true;
    }
  }
  return false;
}

// Why a channel gave no values, for the note of an export without any.
std::string NoValuesReason(const ChannelData& data) {
  if (data.series.empty()) return "no series";
  for (const SeriesView& s : data.series) {
    if (s.holdsValues) return "its values do not decode";
  }
  return "no values stored";
}

// When not one series of the channels has values, a note on standard
// error: "observation 2 has no values to export: channel 0 "Va" (no values
// stored), channel 1 ...".
void NoteWhenNoValues(const PqdifFile& file, int number,
                      const std::vector<ChannelData>& channels) {
  if (AnyValues(channels)) return;
  std::string note =
      "observation " + std::to_string(number) + " has no values to export";
  if (channels.empty()) note += ": it has no channels";
  for (size_t i = 0; i < channels.size(); ++i) {
    const ChannelData& data = channels[i];
    note += (i == 0 ? ": " : ", ") + std::string("channel ") +
            std::to_string(data.channel.index);
    if (data.channel.described && !data.channel.name.empty()) {
      note += " " + QuoteText(data.channel.name);
    }
    note += " (" + NoValuesReason(data) + ")";
  }
  PrintWarning(file.Path(), note);
}

// The observation's selected channels (no values), or empty when the
// selection matches nothing; `offer` learns what there was.
std::vector<ChannelData> SelectedChannels(ObservationReader* obs,
                                          const Selection& selection,
                                          SelectionOffer* offer) {
  std::vector<ChannelData> channels = DescribeChannels(obs);
  if (selection.Empty()) return channels;
  offer->Add(channels);
  return Select(selection, std::move(channels));
}

void ThrowIfNothing(bool any, const Selection& selection,
                    const SelectionOffer& offer, const std::string& where) {
  if (!any && !selection.Empty()) {
    throw ToolError(NoMatchMessage(selection, offer, where));
  }
}

// The observation, or null with a warning when its body cannot be read, so
// that an export of everything goes on past it.
ObservationReader* TryObservation(PqdifFile& file, int number, int* status) {
  try {
    return file.Observation(number);
  } catch (const ToolError& e) {
    PrintWarning(file.Path(), std::string(e.what()) + "; left out");
    *status = 1;
    return nullptr;
  }
}

// Calls work(number, obs, channels) for every observation of the file that
// the selection keeps something of, in order.
template <typename Work>
void ForEachSelected(PqdifFile& file, const Selection& selection,
                     SelectionOffer* offer, int* status, bool* any, Work work) {
  for (int n = 0; n < file.ObservationCount(); ++n) {
    ObservationReader* obs = TryObservation(file, n, status);
    if (obs == nullptr) continue;
    std::vector<ChannelData> channels = SelectedChannels(obs, selection, offer);
    if (channels.empty() && !selection.Empty()) continue;
    *any = true;
    work(n, obs, std::move(channels));
  }
}

int ExportOne(const ExportOptions& options, const std::string& path,
              const std::string& number, std::ostream& out) {
  OpenFile open(path);
  PqdifFile& file = open.file;
  const int n = ParseObservationNumber(number, file.ObservationCount());
  ObservationReader* obs = file.Observation(n);
  SelectionOffer offer;
  std::vector<ChannelData> channels =
      SelectedChannels(obs, options.selection, &offer);
  ThrowIfNothing(!channels.empty(), options.selection, offer,
                 "observation " + std::to_string(n));
  if (options.format == "comtrade") {
    ExportComtrade(file, n, obs, std::move(channels), options);
    return ReportLoss(file);
  }
  OutputTarget target(options.output, out);
  if (options.format == "json") {
    JsonStream json(target.Stream());
    StreamObservationJson(json, file, n, obs, std::move(channels),
                          options.epoch, target);
    json.Finish();
  } else {
    Progress progress("reading channels", int(channels.size()));
    for (size_t c = 0; c < channels.size(); ++c) {
      LoadValues(obs, file.Path(), &channels[c]);
      progress.Update(int(c + 1));
    }
    NoteWhenNoValues(file, n, channels);
    WriteObservationCsv(channels, ReadObservation(obs), options.epoch, target);
  }
  target.Finish();
  return ReportLoss(file);
}

// One CSV per observation, DIR/<file name>-obs<N>.csv.
int ExportEachToDirectory(const ExportOptions& options, const std::string& path,
                          std::ostream& out) {
  if (options.output.empty() || options.output == "-") {
    throw UsageError("export of every observation of " + path +
                     " writes one CSV per observation: give -o DIR (or OBS, "
                     "or --timeline for one CSV)");
  }
  if (mkdir(options.output.c_str(), 0777) != 0 && errno != EEXIST) {
    throw WriteFailure(options.output, errno);
  }
  OpenFile open(path);
  PqdifFile& file = open.file;
  SelectionOffer offer;
  bool any = false;
  int status = 0;
  ForEachSelected(
      file, options.selection, &offer, &status, &any,
      [&](int n, ObservationReader* obs, std::vector<ChannelData> channels) {
        for (ChannelData& data : channels) LoadValues(obs, file.Path(), &data);
        NoteWhenNoValues(file, n, channels);
        OutputTarget target(options.output + "/" + FileStem(path) + "-obs" +
                                std::to_string(n) + ".csv",
                            out);
        WriteObservationCsv(channels, ReadObservation(obs), options.epoch,
                            target);
        target.Finish();
      });
  ThrowIfNothing(any, options.selection, offer, "the file");
  return ReportLoss(file) | status;
}

// Every observation of every file in one JSON document.
int ExportJsonDocument(const ExportOptions& options,
                       const std::vector<std::string>& paths,
                       std::ostream& out) {
  OutputTarget target(options.output, out);
  JsonStream json(target.Stream());
  SelectionOffer offer;
  bool any = false;
  int status = 0;
  json.BeginObject();
  json.Key("files");
  json.BeginArray();
  for (const std::string& path : paths) {
    InFile(path, [&] {
      OpenFile open(path);
      PqdifFile& file = open.file;
      json.BeginObject();
      json.Key("file");
      json.Value(file.Path());
      json.Key("observations");
      json.BeginArray();
      ForEachSelected(file, options.selection, &offer, &status, &any,
                      [&](int n, ObservationReader* obs,
                          std::vector<ChannelData> channels) {
                        StreamObservationJson(json, file, n, obs,
                                              std::move(channels),
                                              options.epoch, target);
                      });
      status |= ReportLoss(file);
      json.EndArray();
      json.EndObject();
    });
  }
  json.EndArray();
  json.EndObject();
  json.Finish();
  ThrowIfNothing(any, options.selection, offer,
                 paths.size() == 1 ? "the file" : "every file");
  target.Finish();
  return status;
}

// What reading one file gives the timeline, until it is taken in order.
struct TimelinePart {
  TimelineSurvey survey;
  SelectionOffer offer;
  bool any = false;
  int status = 0;
};

// The files of the timeline's second reading. A file stays open (without
// its observations) until its last observation was read, so that the
// observations of files that cover the same time, taken in turn, do not
// walk each file again for each observation: up to 64 such files at once,
// the one read longest ago closed first beyond them.
class ReopenedFiles {
 public:
  explicit ReopenedFiles(const std::vector<std::string>& paths)
      : paths_(paths) {}

  PqdifFile& Get(size_t index) {
    for (size_t k = 0; k < open_.size(); ++k) {
      if (open_[k].first != index) continue;
      std::rotate(open_.begin() + long(k), open_.begin() + long(k) + 1,
                  open_.end());
      return *open_.back().second;
    }
    if (open_.size() == kKept) open_.erase(open_.begin());
    open_.emplace_back(index, std::make_unique<PqdifFile>(paths_[index]));
    return *open_.back().second;
  }

  void Close(size_t index) {
    for (size_t k = 0; k < open_.size(); ++k) {
      if (open_[k].first == index) {
        open_.erase(open_.begin() + long(k));
        return;
      }
    }
  }

 private:
  static constexpr size_t kKept = 64;
  const std::vector<std::string>& paths_;
  // The least recently read first.
  std::vector<std::pair<size_t, std::unique_ptr<PqdifFile>>> open_;
};

int ExportTimeline(const ExportOptions& options,
                   const std::vector<std::string>& paths, std::ostream& out) {
  Timeline timeline;
  SelectionOffer offer;
  bool any = false;
  int status = 0;
  Progress progress("reading files", int(paths.size()));
  std::vector<TimelinePart> parts(paths.size());
  ForEachFileInOrder(
      paths.size(), options.jobs,
      [&](size_t i) {
        TimelinePart& part = parts[i];
        InFile(paths[i], [&] {
          OpenFile open(paths[i]);
          PqdifFile& file = open.file;
          ForEachSelected(file, options.selection, &part.offer, &part.status,
                          &part.any,
                          [&](int n, ObservationReader* obs,
                              std::vector<ChannelData> channels) {
                            part.survey.Add(file.Path(), n, obs, channels);
                          });
          part.status |= ReportLoss(file);
        });
      },
      [&](size_t i) {
        TimelinePart& part = parts[i];
        timeline.Append(std::move(part.survey));
        offer.Add(part.offer);
        any = any || part.any;
        status |= part.status;
        part = TimelinePart{};
        progress.Update(int(i + 1));
      });
  ThrowIfNothing(any, options.selection, offer,
                 paths.size() == 1 ? "the file" : "every file");
  OutputTarget target(options.output, out);
  ReopenedFiles files(paths);
  timeline.WriteCsv(options.epoch, target,
                    [&](size_t i, int n, bool last, model::Timeline* into) {
                      InFile(paths[i], [&] {
                        PqdifFile& file = files.Get(i);
                        ObservationReader* obs = file.Observation(n);
                        SelectionOffer unused;
                        PlaceOnTimeline(
                            file.Path(), n, obs,
                            SelectedChannels(obs, options.selection, &unused),
                            false, into);
                        // The file stays open, not its observation.
                        file.ReleaseObservation();
                        if (last) files.Close(i);
                      });
                    });
  target.Finish();
  return status;
}

}  // namespace

int RunExport(const ExportOptions& options, std::ostream& out) {
  const Inputs inputs = SplitInputs(options.inputs);
  if (!inputs.observation.empty()) {
    return ExportOne(options, inputs.files[0], inputs.observation, out);
  }
  if (options.format == "comtrade") {
    throw UsageError(
        "--format comtrade exports one waveform observation: "
        "give FILE OBS");
  }
  if (options.format == "json") {
    // The timeline is a CSV table; the JSON document holds each
    // observation as it is, and must not pass for a timeline.
    if (options.timeline) {
      throw UsageError(
          "--timeline writes a CSV table: leave out --format json, or "
          "--timeline for every observation as one JSON document");
    }
    return ExportJsonDocument(options, inputs.files, out);
  }
  if (inputs.files.size() > 1 || options.timeline) {
    return ExportTimeline(options, inputs.files, out);
  }
  return ExportEachToDirectory(options, inputs.files[0], out);
}

}  // namespace tool
}  // namespace corvalt
