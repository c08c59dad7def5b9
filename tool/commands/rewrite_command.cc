// corvalt rewrite: the observations of one or more files, selected and in
// time order, in one new file with the data sources and monitor settings
// they are read with. Every input is read whole before anything is
// written, so that a damaged one is known, and reported, first.
#include <algorithm>

#include "reader/integrity.h"
#include "tags/tag_ids.h"
#include "tool/commands/commands.h"
#include "tool/formats/pqdif_output.h"
#include "tool/pqdif_file.h"
#include "tool/selection.h"
#include "tool/time_parse.h"
#include "tool/tool_error.h"
#include "tool/views/loss_report.h"
#include "writer/observation_subset.h"
#include "writer/tree.h"

namespace corvalt {
namespace tool {
namespace {

struct Bounds {
  bool hasFrom = false;
  bool hasTo = false;
  double from = 0.0;
  double to = 0.0;

  bool Keeps(double key) const {
    return (!hasFrom || key >= from) && (!hasTo || key < to);
  }
};

double ParseBound(const std::string& option, const std::string& text,
                  Epoch epoch) {
  TIMESTAMPPQDIF t;
  if (!ParseIsoTime(text, epoch, &t)) {
    throw UsageError(option +
                     " takes an ISO 8601 time (2024-03-14 or "
                     "2024-03-14T09:00:00), not \"" +
                     text + "\"");
  }
  return TimestampKey(t);
}

Bounds ReadBounds(const RewriteOptions& options) {
  Bounds b;
  if (!options.from.empty()) {
    b.hasFrom = true;
    b.from = ParseBound("--from", options.from, options.epoch);
  }
  if (!options.to.empty()) {
    b.hasTo = true;
    b.to = ParseBound("--to", options.to, options.epoch);
  }
  return b;
}

// One observation to write: its file, its number, when it starts.
struct Kept {
  size_t file;
  int number;
  double start;
};

// Reads every record's body, so that the file's losses are all known.
void ReadAll(PqdifFile& file) {
  for (int r = 0; r < file.RecordCount(); ++r) file.RecordBody(r);
}

// Whether the file's readable records are kept: always when it lost
// nothing, else only with --salvage. Its loss warning is printed either
// way; *status becomes 1.
bool Usable(PqdifFile& file, bool salvage, int* status) {
  ReadAll(file);
  const std::string losses = LossText(file, file.Reader().CheckIntegrity());
  if (losses.empty()) return true;
  PrintWarning(file.Path(),
               losses + (salvage ? "; its readable records are kept"
                                 : "; left out (--salvage keeps its "
                                   "readable records)"));
  *status = 1;
  return salvage;
}

// The channel instances and series instances the selection keeps, or
// null when it keeps nothing of the observation.
bool SelectedSeries(reader::ObservationReader* obs, const Selection& selection,
                    SelectionOffer* offer, writer::KeptSeries* kept) {
  std::vector<ChannelData> channels = DescribeChannels(obs);
  offer->Add(channels);
  for (const ChannelData& data : Select(selection, std::move(channels))) {
    std::set<int>& series = (*kept)[data.channel.index];
    for (const SeriesView& s : data.series) series.insert(s.index);
  }
  return !kept->empty();
}

std::vector<Kept> ListObservations(
    std::vector<std::unique_ptr<PqdifFile>>& files, const Bounds& bounds,
    int* status) {
  std::vector<Kept> kept;
  for (size_t f = 0; f < files.size(); ++f) {
    PqdifFile& file = *files[f];
    for (int n = 0; n < file.ObservationCount(); ++n) {
      reader::ObservationInfo info;
      try {
        if (!file.Observation(n)->Info(info)) {
          PrintWarning(file.Path(), "observation " + std::to_string(n) +
                                        ": no start time; left out");
          *status = 1;
          continue;
        }
      } catch (const ToolError& e) {
        PrintWarning(file.Path(), std::string(e.what()) + "; left out");
        *status = 1;
        continue;
      }
      const double start = TimestampKey(info.start);
      if (bounds.Keeps(start)) kept.push_back(Kept{f, n, start});
    }
  }
  // Equal start times keep the order of the inputs.
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    return a.start < b.start;
  });
  return kept;
}

const CPQDIF_E_Collection* ContainerOf(PqdifFile& file) {
  if (file.RecordCount() == 0 || !(file.Record(0).tag == tagContainer)) {
    return nullptr;
  }
  return file.RecordBody(0);
}

}  // namespace

int RunRewrite(const RewriteOptions& options, std::ostream&) {
  const Bounds bounds = ReadBounds(options);
  int status = 0;
  std::vector<std::unique_ptr<PqdifFile>> files;
  for (const std::string& path : options.inputs) {
    InFile(path, [&] {
      auto file = std::make_unique<PqdifFile>(path);
      if (Usable(*file, options.salvage, &status)) {
        files.push_back(std::move(file));
      }
    });
  }
  const std::vector<Kept> kept = ListObservations(files, bounds, &status);
  struct Planned {
    const Kept* entry;
    writer::KeptSeries series;
  };
  std::vector<Planned> planned;
  SelectionOffer offer;
  for (const Kept& k : kept) {
    Planned p{&k, {}};
    if (!options.selection.Empty() &&
        !SelectedSeries(files[k.file]->Observation(k.number), options.selection,
                        &offer, &p.series)) {
      continue;
    }
    planned.push_back(std::move(p));
  }
  if (planned.empty()) {
    if (!options.selection.Empty() && !kept.empty()) {
      throw ToolError(NoMatchMessage(
          options.selection, offer,
          options.inputs.size() == 1 ? "the file" : "every file"));
    }
    throw ToolError("no observation to write" +
                    std::string(bounds.hasFrom || bounds.hasTo
                                    ? " between --from and --to"
                                    : ""));
  }
  PqdifOutput out(options.output, options.compression,
                  ContainerOf(*files[planned.front().entry->file]));
  for (const Planned& p : planned) {
    reader::ObservationReader* obs =
        files[p.entry->file]->Observation(p.entry->number);
    const CPQDIF_E_Collection* body = obs->Body();
    if (options.selection.Empty()) {
      out.Add(obs->DataSourceBody(), obs->MonitorSettingsBody(), *body);
    } else {
      out.Add(obs->DataSourceBody(), obs->MonitorSettingsBody(),
              *writer::ObservationSubset(*body, p.series));
    }
  }
  out.Commit();
  return status;
}

}  // namespace tool
}  // namespace corvalt
