// A file's meter, period and integrity as HTML.
#include "tool/report/file_section.h"

#include <string>

#include "tool/report/html_text.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

void Row(const char* name, const std::string& value, std::ostream& out) {
  out << "<dt>" << name << "</dt><dd>"
      << (value.empty() ? std::string("&ndash;") : EscapeHtml(value))
      << "</dd>";
}

void WriteIntegrity(const FileSection& file, std::ostream& out) {
  if (!file.Damaged()) {
    out << "<p class=\"integrity complete\">Complete: nothing was lost in "
           "reading.</p>\n";
    return;
  }
  out << "<div class=\"integrity damaged\" role=\"alert\"><p><strong>"
         "Damaged:</strong> what the file lost is missing from this "
         "page.</p><ul>";
  if (!file.failure.empty()) {
    out << "<li class=\"loss\">" << EscapeHtml(file.failure) << "</li>";
  }
  for (const std::string& loss : file.losses) {
    out << "<li class=\"loss\">" << EscapeHtml(loss) << "</li>";
  }
  out << "</ul></div>\n";
}

}  // namespace

void WriteFileSection(const FileSection& file, std::ostream& out) {
  out << "<article class=\"file\" data-damaged=\""
      << (file.Damaged() ? "true" : "false") << "\">\n<h3>"
      << EscapeHtml(file.path) << "</h3>\n";
  if (file.failure.empty()) {
    out << "<dl class=\"meter\">";
    Row("meter", file.meter, out);
    Row("vendor", file.vendor, out);
    Row("equipment", file.equipment, out);
    Row("from", file.from, out);
    Row("to", file.to, out);
    Row("observations", std::to_string(file.observations), out);
    out << "</dl>\n";
  }
  WriteIntegrity(file, out);
  out << "</article>\n";
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
