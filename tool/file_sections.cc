// JSON sections are written to a buffer first, so that a file that fails
// half way leaves no broken document in the array.
#include "tool/file_sections.h"

#include <algorithm>
#include <exception>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "tool/file_pool.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

// One file's run, its failure reported with the file's name.
int RunOne(const std::string& file, std::ostream& out,
           const std::function<int(const std::string&, std::ostream&)>& run) {
  try {
    return run(file, out);
  } catch (UsageError& e) {
    // It ends the whole command, whose other files it does not concern.
    e.SetFileIfUnset(file);
    throw;
  } catch (const ToolError& e) {
    PrintError(e.File().empty() ? file : e.File(), e.what());
  } catch (const std::bad_alloc&) {
    PrintError(file, "out of memory");
  } catch (const std::exception& e) {
    PrintError(file, e.what());
  }
  return 1;
}

// A document as an element of the array, indented one level deeper.
void WriteIndented(const std::string& document, std::ostream& out) {
  std::string text = document;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  out << "  ";
  for (char c : text) {
    out << c;
    if (c == '\n') out << "  ";
  }
}

}  // namespace

namespace {

// Writes one file's section: its header (text) or its document as an
// element of the array (JSON, when it wrote one).
void WriteSection(const std::string& file, const std::string& section,
                  bool json, bool* first, std::ostream& out) {
  if (!json) {
    if (!*first) out << '\n';
    out << "==> " << file << " <==\n" << section;
    out.flush();
    *first = false;
    return;
  }
  if (section.empty()) return;
  if (!*first) out << ",\n";
  WriteIndented(section, out);
  *first = false;
}

}  // namespace

int RunForEachFile(
    const std::vector<std::string>& files, bool json, std::ostream& out,
    const std::function<int(const std::string&, std::ostream&)>& run,
    int jobs) {
  if (files.size() == 1) return run(files[0], out);
  int status = 0;
  bool first = true;
  if (json) out << "[\n";
  if (jobs <= 1) {
    for (const std::string& file : files) {
      if (!json) {
        // Text is written as it comes, without holding a section.
        if (!first) out << '\n';
        out << "==> " << file << " <==\n";
        status = std::max(status, RunOne(file, out, run));
        out.flush();
        first = false;
        continue;
      }
      std::ostringstream section;
      status = std::max(status, RunOne(file, section, run));
      WriteSection(file, section.str(), json, &first, out);
    }
  } else {
    std::vector<std::string> sections(files.size());
    std::vector<int> statuses(files.size(), 0);
    ForEachFileInOrder(
        files.size(), jobs,
        [&](size_t i) {
          std::ostringstream section;
          statuses[i] = RunOne(files[i], section, run);
          sections[i] = section.str();
        },
        [&](size_t i) {
          status = std::max(status, statuses[i]);
          WriteSection(files[i], sections[i], json, &first, out);
          std::string().swap(sections[i]);
        });
  }
  if (json) out << (first ? "]\n" : "\n]\n");
  return status;
}

}  // namespace tool
}  // namespace corvalt
