// corvalt check: the report of the whole-file check, as text or JSON;
// exit status 1 when it found a problem.
#include <iostream>
#include <map>

#include "tags/identifier_name.h"
#include "tool/commands/commands.h"
#include "tool/file_check.h"
#include "tool/formats/json_output.h"

namespace corvalt {
namespace tool {
namespace {

void WriteText(const CheckOptions& options, const CheckReport& report,
               std::ostream& out) {
  out << options.file << ": " << report.fileSize << " bytes, "
      << report.records.size() << " records, " << report.observations
      << " observations\n";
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

void WriteJsonReport(const CheckOptions& options, const CheckReport& report,
                     std::ostream& out) {
  Json doc;
  doc["file"] = options.file;
  doc["file_size"] = report.fileSize;
  doc["ok"] = report.problems.empty();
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
  WriteJsonDocument(out, doc);
}

}  // namespace

int RunCheck(const CheckOptions& options, std::ostream& out) {
  const CheckReport report = CheckFile(options.file);
  if (options.json) {
    WriteJsonReport(options, report, out);
  } else {
    WriteText(options, report, out);
  }
  return report.problems.empty() ? 0 : 1;
}

}  // namespace tool
}  // namespace corvalt
