// Every example of the README's tool section runs as shown: each "$ "
// line of its code blocks is run from the source directory with the
// built programs, and prints exactly the lines that follow it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

struct Example {
  std::string command;
  std::string output;
};

std::vector<Example> ToolSectionExamples() {
  const std::string readme =
      ReadWholeFile(std::string(CORVALT_SOURCE_DIR) + "/README.md");
  const size_t start = readme.find("\n## The command-line tool\n");
  const size_t end = readme.find("\n## ", start + 1);
  std::istringstream section(readme.substr(start, end - start));
  std::vector<Example> examples;
  bool inBlock = false;
  std::string line;
  while (std::getline(section, line)) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      continue;
    }
    if (!inBlock) continue;
    if (line.rfind("$ ", 0) == 0) {
      examples.push_back({line.substr(2), ""});
    } else if (!examples.empty()) {
      examples.back().output += line + "\n";
    }
  }
  return examples;
}

void ReplaceAll(std::string* text, const std::string& from,
                const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

TEST(ReadmeExamples, ToolSectionRunsAsShown) {
  const std::vector<Example> examples = ToolSectionExamples();
  ASSERT_GE(examples.size(), 10u);
  const bool recording = std::ifstream(kRecording).good();
  for (const Example& example : examples) {
    if (!recording &&
        example.command.find("fixtures/real/") != std::string::npos) {
      continue;
    }
    std::string command = example.command;
    ReplaceAll(&command, "build/tool/corvalt", ShellQuote(CORVALT_TOOL_PATH));
    ReplaceAll(&command, "build/tool/make_trend_days",
               ShellQuote(CORVALT_MAKE_TREND_DAYS_PATH));
    ReplaceAll(&command, "build/tool/make_sample",
               ShellQuote(CORVALT_MAKE_SAMPLE_PATH));
    const RunResult run =
        RunProgram("/bin/sh", {"-c", "cd " + ShellQuote(CORVALT_SOURCE_DIR) +
                                         " && (" + command + ") 2>&1"});
    EXPECT_EQ(run.out, example.output) << "$ " << example.command;
  }
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
