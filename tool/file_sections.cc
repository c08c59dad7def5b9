// JSON sections are written to a buffer first, so that a file that fails
// half way leaves no broken document in the array.
#include "tool/file_sections.h"

#include <algorithm>
#include <exception>
#include <new>
#include <sstream>

#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

// One file's run, its failure reported with the file's name.
int RunOne(const std::string& file, std::ostream& out,
           const std::function<int(const std::string&, std::ostream&)>& run) {
  try {
    return run(file, out);
  } catch (const UsageError&) {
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

int RunForEachFile(
    const std::vector<std::string>& files, bool json, std::ostream& out,
    const std::function<int(const std::string&, std::ostream&)>& run) {
  if (files.size() == 1) return run(files[0], out);
  int status = 0;
  bool first = true;
  if (json) out << "[\n";
  for (const std::string& file : files) {
    if (!json) {
      if (!first) out << '\n';
      out << "==> " << file << " <==\n";
      status = std::max(status, RunOne(file, out, run));
      out.flush();
      first = false;
      continue;
    }
    std::ostringstream section;
    const int one = RunOne(file, section, run);
    status = std::max(status, one);
    if (section.str().empty()) continue;
    if (!first) out << ",\n";
    WriteIndented(section.str(), out);
    first = false;
  }
  if (json) out << (first ? "]\n" : "\n]\n");
  return status;
}

}  // namespace tool
}  // namespace corvalt
