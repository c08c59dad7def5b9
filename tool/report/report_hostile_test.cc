// corvalt report over every class of hostile input: it ends with the
// tool's exit status, writes a whole page, and the page grows no faster
// than the file (four times the file, at most about four times the page
// beyond the inlined scripts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/hostile_inputs.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

struct Report {
  RunResult run;
  size_t fileBytes = 0;
  size_t pageBytes = 0;
  bool whole = false;
};

Report ReportOf(testfile::HostileKind kind, int count, int64_t bytes) {
  testfile::TempFile file("hostile.pqd");
  testfile::TempFile page("hostile.html");
  const std::vector<uint8_t> image = testfile::BuildHostile(kind, count, bytes);
  Report r;
  r.fileBytes = image.size();
  if (!testfile::WriteBytes(file.path(), image)) return r;
  r.run = RunTool({"report", file.path(), "-o", page.path()});
  const std::string html = ReadWholeFile(page.path());
  r.pageBytes = html.size();
  r.whole =
      html.size() > 20 && html.compare(html.size() - 8, 8, "</html>\n") == 0;
  return r;
}

TEST(ReportHostile, EveryClassGivesAWholePageInProportionToTheFile) {
  // The page of an empty report: the inlined scripts and styles.
  const size_t base = 60000;
  for (const testfile::HostileClass& c : testfile::HostileClasses()) {
    const Report small = ReportOf(c.kind, 4, 4096);
    const Report large = ReportOf(c.kind, 16, 16384);
    for (const Report* r : {&small, &large}) {
      EXPECT_TRUE(r->run.status == 0 || r->run.status == 1)
          << c.name << ": " << r->run.status << " " << r->run.err;
      EXPECT_TRUE(r->whole) << c.name;
    }
    const size_t grown = large.pageBytes > base ? large.pageBytes - base : 0;
    const size_t before = small.pageBytes > base ? small.pageBytes - base : 0;
    EXPECT_LE(grown, 6 * before + 4 * large.fileBytes + 20000)
        << c.name << ": " << small.pageBytes << " -> " << large.pageBytes
        << " for " << small.fileBytes << " -> " << large.fileBytes;
  }
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
