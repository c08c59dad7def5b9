// The tool under the host's cap on decoded bytes: it reads files as the C
// interface does, and a cap below what a file needs is a loss.
#include <gtest/gtest.h>

#include <string>

#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/sample_files.h"
#include "testing/scoped_cap.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

namespace tf = testfile;

TEST(DecodedCap, ACapBelowWhatTheFileNeedsEndsInAWarningWithStatus1) {
  const tf::BuiltFile built = tf::Build(tf::StandardSampleLayout());
  ASSERT_TRUE(built.ok);
  tf::TempFile file("capped.pqd");
  ASSERT_TRUE(tf::WriteBytes(file.path(), built.bytes));
  // `info` reads every body: the container's first, then the others.
  const int64_t container = tf::BodyLength(built, 0);
  int64_t all = 0;
  for (size_t i = 0; i < built.recordOffsets.size(); ++i) {
    all += tf::BodyLength(built, int(i));
  }
  struct Case {
    int64_t cap;  // -1: unset
    int status;
  };
  const Case kCases[] = {{-1, 0}, {all, 0}, {all - 1, 1}, {container, 1}};
  for (const Case& c : kCases) {
    const std::string text = std::to_string(c.cap);
    tf::ScopedCap cap(c.cap < 0 ? nullptr : text.c_str());
    const RunResult run = RunTool({"info", file.path()});
    EXPECT_EQ(run.status, c.status) << c.cap << ": " << run.err;
    const bool warned =
        run.err.find("the body is not read") != std::string::npos;
    EXPECT_EQ(warned, c.status == 1) << c.cap << ": " << run.err;
    const bool named =
        run.err.find("CORVALT_MAX_DECODED_BYTES") != std::string::npos;
    EXPECT_EQ(named, c.status == 1) << c.cap << ": " << run.err;
  }
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
