// A JSON document written as it goes, in the layout of WriteJson (two-space
// indentation, arrays of numbers on one line), so that an export never
// holds more than one series' values: objects and arrays are opened and
// closed, members and items are written one by one, and a small value
// (the metadata of a channel) goes through WriteJson whole.
#ifndef CORVALT_TOOL_JSON_STREAM_H_
#define CORVALT_TOOL_JSON_STREAM_H_

#include <ostream>
#include <string>
#include <vector>

#include "tool/formats/json_output.h"
#include "tool/number_format.h"

namespace corvalt {
namespace tool {

class JsonStream {
 public:
  // With depth above 0, what is written is laid out as a value nested that
  // deep in a document (text to be put in one later, as by Verbatim).
  explicit JsonStream(std::ostream& out, int depth = 0)
      : out_(out), depth_(depth) {}

  void BeginObject();
  void EndObject();
  // An array of values of any kind, one per line.
  void BeginArray();
  void EndArray();
  // An array of numbers on one line, filled by Number().
  void BeginNumbers();
  void Number(double value);
  // Every value of [begin, end) as items of the open array of numbers.
  void Numbers(const double* begin, const double* end);
  void EndNumbers();

  // The key of the next member of the open object.
  void Key(const std::string& key);
  // A whole value: a member's after Key(), or an item of an open array.
  void Value(const Json& value);
  // Every member of `object` as members of the open object.
  void Members(const Json& object);
  // A whole value that write(stream) puts out, laid out for this place
  // (by a JsonStream of this depth).
  template <typename Write>
  void Verbatim(Write write) {
    BeforeValue();
    write(out_);
  }

  // Ends the document with a line end.
  void Finish();

 private:
  struct Level {
    bool object;
    bool numbers;
    int items;
  };
  // Before an item of the open array or after a Key(): the separator and
  // the indentation.
  void BeforeValue();
  // Writes the numbers gathered so far.
  void Flush();
  // Writes the item of an array of numbers at the block's end.
  void AppendNumber(double value, int items);
  void Open(char bracket, bool object, bool numbers);
  void Close(char bracket);
  int Depth() const { return depth_ + int(levels_.size()); }

  std::ostream& out_;
  int depth_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
  // Numbers of the open array of numbers, written in blocks.
  std::vector<char> numbers_;
  size_t used_ = 0;
  // The text of the number gathered last, which a run of equal values
  // copies.
  double last_ = 0.0;
  char lastText_[kDoubleTextMax] = {'0'};
  size_t lastLength_ = 1;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_JSON_STREAM_H_
