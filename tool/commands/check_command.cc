// corvalt check: the report of the whole-file check, as text or JSON;
// exit status 1 when it found a problem. The report opens with totals and
// a verdict, so records and problems are spooled as the check finds them
// and written after it: memory does not grow with the file's records.
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "tags/identifier_name.h"
#include "tool/commands/commands.h"
#include "tool/file_check.h"
#include "tool/formats/json_output.h"
#include "tool/formats/json_stream.h"
#include "tool/spool.h"

namespace corvalt {
namespace tool {
namespace {

// Each kind of report: told what the check finds, then written whole.
class ReportSink : public CheckSink {
 public:
  // To be called once, after the last finding: JsonReport closes its arrays in it, so nothing can
  // be added afterwards.
  virtual void Write(const CheckOptions& options, const CheckTotals& totals,
                     std::ostream& out) = 0;
  int64_t Problems() const { return problems_; }

 protected:
  // Kept as numbers beside the spooled text because they are needed before that text is written:
  // the first line of the text report states how many records follow.
  int64_t records_ = 0;
  int64_t problems_ = 0;
  Spool recordText_;
  Spool problemText_;
};

class TextReport : public ReportSink {
 public:
  void Record(const RecordReport& r) override {
    ++records_;
    recordText_.Stream() << "  record " << r.index << " at " << r.position
                         << ": " << TagName(r.tag)
                         << (r.compressed ? ", zlib" : "") << ", checksum "
                         << ChecksumVerdictText(r.verdict) << '\n';
  }

  void Found(const Problem& p) override {
    ++problems_;
    problemText_.Stream() << "problem: record " << p.record << " at offset "
                          << p.offset << ": " << p.message << '\n';
  }

  void Write(const CheckOptions& options, const CheckTotals& totals,
             std::ostream& out) override {
    // The totals come from CheckFile's return value and exist only once the walk is over. This is
    // why the lines below wait in spools instead of going out at once.
    out << options.file << ": " << totals.fileSize << " bytes, " << records_
        << " records, " << totals.observations << " observations\n";
    recordText_.CopyTo(out);
    problemText_.CopyTo(out);
    if (problems_ == 0) {
      out << "no problems found\n";
    } else {
      out << problems_ << (problems_ == 1 ? " problem" : " problems")
          << " found\n";
    }
  }
};

class JsonReport : public ReportSink {
 public:
  // The arrays are laid out as members of the document's object.
  JsonReport()
      : recordItems_(recordText_.Stream(), 1),
        problemItems_(problemText_.Stream(), 1) {
    // Opened here and not at the first finding, so a file without problems still gets an empty
    // array.
    recordItems_.BeginArray();
    problemItems_.BeginArray();
  }

  void Record(const RecordReport& r) override {
    ++records_;
    // The map creates a key at zero on first use, so verdicts that never came up are absent from
    // the output. Four records with the same verdict give a single key with the value 4.
    ++checksums_[ChecksumVerdictKey(r.verdict)];
    recordItems_.Value({{"index", r.index},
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

  void Found(const Problem& p) override {
    ++problems_;
    problemItems_.Value(
        {{"record", p.record}, {"offset", p.offset}, {"message", p.message}});
  }

  void Write(const CheckOptions& options, const CheckTotals& totals,
             std::ostream& out) override {
    // Both arrays must be closed before they are copied below, or the document would hold arrays
    // without an end.
    recordItems_.EndArray();
    problemItems_.EndArray();
    JsonStream json(out);
    json.BeginObject();
    // "ok" follows the same count as the exit status of RunCheck, so the two cannot disagree.
    json.Members({{"file", options.file},
                  {"file_size", totals.fileSize},
                  {"ok", problems_ == 0},
                  {"observations", totals.observations},
                  {"checksums", checksums_}});
    json.Key("records");
    // The spool already holds finished JSON, so it is copied in as the value of the key. Writing
    // it as an ordinary value would turn it into a quoted string.
    json.Verbatim([&](std::ostream& o) { recordText_.CopyTo(o); });
    json.Key("problems");
    json.Verbatim([&](std::ostream& o) { problemText_.CopyTo(o); });
    json.EndObject();
    json.Finish();
  }

 private:
  std::map<std::string, int> checksums_;
  // These two write into spools of the base class, which is constructed before them and destroyed
  // after them. Moving the spools into this class would make the order of declaration matter.
  JsonStream recordItems_;
  JsonStream problemItems_;
};

}  // namespace

int RunCheck(const CheckOptions& options, std::ostream& out) {
  std::unique_ptr<ReportSink> report;
  if (options.json) {
    report = std::make_unique<JsonReport>();
  } else {
    report = std::make_unique<TextReport>();
  }
  // Findings go to the report while this runs, and out is not touched until it returns. An
  // exception from here leaves no half-written report behind.
  const CheckTotals totals = CheckFile(options.file, *report);
  report->Write(options, totals, out);
  return report->Problems() == 0 ? 0 : 1;
}

}  // namespace tool
}  // namespace corvalt
