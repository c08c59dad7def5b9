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

namespace corvalt {
namespace tool {

class JsonStream {
 public:
  explicit JsonStream(std::ostream& out) : out_(out) {}

  void BeginObject();
  void EndObject();
  // An array of values of any kind, one per line.
  void BeginArray();
  void EndArray();
  // An array of numbers on one line, filled by Number().
  void BeginNumbers();
  void Number(double value);
  void EndNumbers();

  // The key of the next member of the open object.
  void Key(const std::string& key);
  // A whole value: a member's after Key(), or an item of an open array.
  void Value(const Json& value);
  // Every member of `object` as members of the open object.
  void Members(const Json& object);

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
  void Open(char bracket, bool object, bool numbers);
  void Close(char bracket);
  int Depth() const { return int(levels_.size()); }

  std::ostream& out_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
  std::string number_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_JSON_STREAM_H_
