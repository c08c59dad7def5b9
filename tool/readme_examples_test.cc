// Every example of the README and of docs/ runs as shown: each "$ " line of
// their code blocks is run from the source directory with the built
// programs, and prints exactly the lines that follow it. The README opens
// with the two commands a newcomer runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

const std::string kSourceDir = CORVALT_SOURCE_DIR;

std::vector<Example> PageExamples(const std::string& page) {
  std::istringstream text(ReadWholeFile(kSourceDir + "/" + page));
  std::vector<Example> examples;
  bool inBlock = false;
  // Whether the block's last example is still printing: a block's lines
  // before its first "$ " belong to no example.
  bool printing = false;
  std::string line;
  while (std::getline(text, line)) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      printing = false;
      continue;
    }
    if (!inBlock) continue;
    if (line.rfind("$ ", 0) == 0) {
      examples.push_back({line.substr(2), ""});
      printing = true;
    } else if (printing) {
      examples.back().output += line + "\n";
    }
  }
  return examples;
}

// The README first, then the pages of docs/ in name order.
std::vector<std::string> Pages() {
  std::vector<std::string> pages;
  for (const auto& entry :
       std::filesystem::directory_iterator(kSourceDir + "/docs")) {
    if (entry.path().extension() == ".md") {
      pages.push_back("docs/" + entry.path().filename().string());
    }
  }
  std::sort(pages.begin(), pages.end());
  pages.insert(pages.begin(), "README.md");
  return pages;
}

void ReplaceAll(std::string* text, const std::string& from,
                const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

void RunAsShown(const std::string& page, const Example& example) {
  std::string command = example.command;
  ReplaceAll(&command, "build/tool/corvalt", ShellQuote(CORVALT_TOOL_PATH));
  ReplaceAll(&command, "build/tool/make_trend_days",
             ShellQuote(CORVALT_MAKE_TREND_DAYS_PATH));
  ReplaceAll(&command, "build/tool/make_sample",
             ShellQuote(CORVALT_MAKE_SAMPLE_PATH));
  const RunResult run = RunProgram(
      "/bin/sh",
      {"-c", "cd " + ShellQuote(kSourceDir) + " && (" + command + ") 2>&1"});
  EXPECT_EQ(run.out, example.output) << page << ": $ " << example.command;
}

TEST(ReadmeExamples, EveryPageRunsAsShown) {
  const bool recording = std::ifstream(kRecording).good();
  size_t count = 0;
  for (const std::string& page : Pages()) {
    for (const Example& example : PageExamples(page)) {
      if (!recording &&
          example.command.find("fixtures/real/") != std::string::npos) {
        continue;
      }
      RunAsShown(page, example);
      ++count;
    }
  }
  EXPECT_GE(count, 21u);
}

TEST(ReadmeExamples, TheToolPageAndTheTourHoldExamples) {
  EXPECT_GE(PageExamples("docs/cli.md").size(), 21u);
  EXPECT_GE(PageExamples("README.md").size(), 1u);
}

// The page opens with the main job and every test, in that order; the
// second is the one CI runs.
TEST(ReadmeExamples, TheReadmeOpensWithTheTwoCommands) {
  const std::string readme = ReadWholeFile(kSourceDir + "/README.md");
  const std::string opening = "# corvalt\n\n```sh\n";
  ASSERT_EQ(readme.compare(0, opening.size(), opening), 0);
  std::istringstream lines(readme.substr(opening.size()));
  std::string build, test, close;
  std::getline(lines, build);
  std::getline(lines, test);
  std::getline(lines, close);
  EXPECT_EQ(build.rfind("scripts/setup-deps.sh && cmake -S . -B build ", 0), 0u)
      << build;
  EXPECT_NE(build.find("&& build/tool/corvalt info examples/sample.pqd"),
            std::string::npos)
      << build;
  EXPECT_EQ(test, "scripts/test.sh");
  EXPECT_EQ(close, "```");
  const std::string ci = ReadWholeFile(kSourceDir + "/.ci/run");
  EXPECT_NE(ci.find("\n" + test + "\n"), std::string::npos);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
