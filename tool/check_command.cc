// corvalt check: the report of the whole-file check, as text or JSON;
// exit status 1 when it found a problem.
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tags/identifier_name.h"
#include "tool/commands.h"
#include "tool/file_check.h"
#include "tool/file_pool.h"
#include "tool/json_output.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

// Checks each given file and prints what was found as text or JSON. RunCheck gives
// ForEachFileInOrder two steps that share the reports vector by file index: the first fills a
// file's slot from CheckFile, the second empties it and prints. Text goes out through WriteText
// file by file, whereas JsonReport's documents for several files are gathered in one array and
// written after the last.
void WriteText(const std::string& path, const CheckReport& report,
               std::ostream& out) {
  out << path << ": " << report.fileSize << " bytes, " << report.records.size()
      << " records, " << report.observations << " observations\n";
  for (const RecordReport& r : report.records) {
    out << "  record " << r.index << " at " << r.position << ": "
        << TagName(r.tag) << (r.compressed ? ", zlib" : "") << ", checksum "
        << ChecksumVerdictText(r.verdict) << '\n';
  }
  for (const Problem& p : report.problems) {
    out << "problem: record " << p.record << " at offset " << p.offset << ": "
        << p.message << '\n';
  }
  if (report.problems.empty()) {
    out << "no problems found\n";
  } else {
    out << report.problems.size()
        << (report.problems.size() == 1 ? " problem" : " problems")
        << " found\n";
  }
}

Json JsonReport(const std::string& path, const CheckReport& report) {
  Json doc;
  doc["file"] = path;
  doc["file_size"] = report.fileSize;
  doc["ok"] = report.problems.empty();
  // Counts records by verdict key. A verdict that no record has gets no key, so a reader of the
  // JSON must take a missing one as zero.
  std::map<std::string, int> checksums;
  Json records = Json::array();
  for (const RecordReport& r : report.records) {
    ++checksums[ChecksumVerdictKey(r.verdict)];
    records.push_back({{"index", r.index},
                       {"position", r.position},
                       {"kind", TagName(r.tag)},
                       {"tag", FormatGuid(r.tag)},
                       {"header_size", r.headerSize},
                       {"body_size", r.bodySize},
                       {"next_position", r.nextPosition},
                       {"compressed", r.compressed},
                       {"checksum", r.checksum},
                       {"checksum_match", ChecksumVerdictKey(r.verdict)}});
  }
  doc["observations"] = report.observations;
  doc["checksums"] = checksums;
  doc["records"] = records;
  Json problems = Json::array();
  for (const Problem& p : report.problems) {
    problems.push_back(
        {{"record", p.record}, {"offset", p.offset}, {"message", p.message}});
  }
  doc["problems"] = problems;
  return doc;
}

}  // namespace

// One file's report as JSON, several files' as an array of them in the
// order given; text reports one after the other.
int RunCheck(const CheckOptions& options, std::ostream& out) {
  const std::vector<std::string>& paths = options.files;
  // Sized up front, so that each check writes to a slot of its own and the vector never
  // reallocates while checks run.
  std::vector<CheckReport> reports(paths.size());
  Json documents = Json::array();
  int status = 0;
  ForEachFileInOrder(
      paths.size(), options.jobs,
      [&](size_t i) {
        reports[i] = InFile(paths[i], [&] { return CheckFile(paths[i]); });
      },
      [&](size_t i) {
        // Taken out of the vector and the slot reset, so that a report lives only until it is
        // printed and a long list of files does not pile up their records.
        const CheckReport report = std::move(reports[i]);
        reports[i] = CheckReport{};
        // Only ever set to 1, so a later file without problems does not hide an earlier one's.
        if (!report.problems.empty()) status = 1;
        if (!options.json) {
          WriteText(paths[i], report, out);
        } else if (paths.size() == 1) {
          WriteJsonDocument(out, JsonReport(paths[i], report));
        } else {
          documents.push_back(JsonReport(paths[i], report));
        }
      });
  // The array can be written only once the last file is in it; a single file's document has
  // already gone out in the second step.
  if (options.json && paths.size() > 1) WriteJsonDocument(out, documents);
  return status;
}

}  // namespace tool
}  // namespace corvalt
