// The tool's warning for increment-coded series that the file's allowance
// of expanded values refuses.
#include <gtest/gtest.h>

#include <string>

#include "storage/read_budget.h"
#include "testing/file_builder.h"
#include "testing/hostile_inputs.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

TEST(ExpansionLoss, RefusedSeriesEndInAWarningWithStatus1) {
  testfile::TempFile file("increments.pqd");
  ASSERT_TRUE(testfile::WriteBytes(
      file.path(),
      testfile::BuildHostile(testfile::HostileKind::kHugeIncrements, 4,
                             kMinExpandedValues / 2)));
  const RunResult run = RunTool({"show", file.path(), "0"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("2 increment-coded series not expanded"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
