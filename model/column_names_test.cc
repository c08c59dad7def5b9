// The names every front end gives a column: channel labels, value type
// labels and the flat header with the units' symbol.
#include "model/column_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tags/tag_ids.h"

namespace corvalt {
namespace model {
namespace {

constexpr GUID kAvg = GuidLiteral("67f6af9a-f753-11cf-9d89-0080c72e70a3");
// This and the next characteristic must stay in the lists of column_names.cc, or the expected "h"
// and "ih" labels turn into "group".
constexpr GUID kHarmonicGroup =
    GuidLiteral("53be6ba8-0789-455b-9a95-da128683dda7");
constexpr GUID kInterharmonicGroup =
    GuidLiteral("5e51e006-9c95-4c5e-878f-7ca87c0d2a0e");
// Must stay absent from the identifier dictionary, since the test expects the GUID's own text
// back, in lower case.
constexpr GUID kUnknown = GuidLiteral("01234567-89ab-cdef-0123-456789abcdef");

TEST(ValueTypeLabel, IsTheDictionaryNameOrTheWritersNameOfAGenericValue) {
  struct Case {
    GUID valueType;
    std::string writerName;
    std::string label;
  };
  // The writer's name counts only for the generic value type: "p95" is raised to "P95", while
  // "mean" and "x" are ignored.
  const Case cases[] = {
      {kAvg, "", "AVG"},
      {kAvg, "mean", "AVG"},  // a named value type keeps its name
      {ID_SERIES_VALUE_TYPE_VAL, "", "VAL"},
      {ID_SERIES_VALUE_TYPE_VAL, "p95", "P95"},
      {kUnknown, "x", "01234567-89ab-cdef-0123-456789abcdef"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueTypeLabel(c.valueType, c.writerName), c.label)
        << c.writerName;
  }
}

TEST(ValueTypeLabel, ASeriesWithoutADefinitionIsNamedByItsIndex) {
  EXPECT_EQ(UndescribedSeriesLabel(2), "SERIES_2");
}

TEST(ColumnName, JoinsChannelValueTypeAndSymbol) {
  struct Case {
    std::string channel, valueType;
    int units;
    std::string name;
  };
  // The ohm symbol is two bytes of UTF-8. Units 999 have no table row and show their number, while
  // ID_QU_NONE has a row with an empty symbol and so leaves no brackets.
  const Case cases[] = {
      {"Va", "AVG", ID_QU_VOLTS, "Va AVG [V]"},
      {"Ia RMS", "MAX", ID_QU_AMPS, "Ia RMS MAX [A]"},
      {"F", "AVG", ID_QU_HERTZ, "F AVG [Hz]"},
      {"Va THD", "AVG", ID_QU_PERCENT, "Va THD AVG [%]"},
      {"Q", "VAL", ID_QU_VARS, "Q VAL [var]"},
      {"Pst", "VAL", ID_QU_NONE, "Pst VAL"},
      {"R", "AVG", ID_QU_OHMS, "R AVG [\xCE\xA9]"},
      {"Va", "P 95", ID_QU_VOLTS, "Va P_95 [V]"},
      {"X", "AVG", 999, "X AVG [units 999]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColumnName(c.channel, c.valueType, c.units), c.name);
  }
}

// The defaults describe a channel without a group, so a test states only what affects its label.
ChannelNaming Named(int index, const std::string& name, bool hasGroup = false,
                    int group = 0, std::vector<GUID> characteristics = {}) {
  ChannelNaming naming;
  naming.index = index;
  naming.name = name;
  naming.hasGroup = hasGroup;
  naming.group = group;
  naming.characteristics = std::move(characteristics);
  return naming;
}

TEST(ChannelLabels, TellChannelsThatShareANameApart) {
  // Distinct names take no suffix; the empty one is first replaced by text made from its index.
  EXPECT_EQ(ChannelLabels({Named(0, "Va"), Named(1, "")}),
            (std::vector<std::string>{"Va", "channel 1"}));
  // Each name is shared by two channels, so all six gain their group; the last pair has no
  // characteristics and gets the plain word. The results then differ, so none gains an index.
  EXPECT_EQ(
      ChannelLabels({Named(0, "Va HD", true, 2, {kHarmonicGroup}),
                     Named(1, "Va HD", true, 3, {kHarmonicGroup}),
                     Named(2, "Va IH", true, 2, {kInterharmonicGroup}),
                     Named(3, "Va IH", true, 3, {kInterharmonicGroup}),
                     Named(4, "Va", true, 1), Named(5, "Va", true, 2)}),
      (std::vector<std::string>{"Va HD h2", "Va HD h3", "Va IH ih2",
                                "Va IH ih3", "Va group 1", "Va group 2"}));
  // Without groups the first pass leaves both labels as "Va", and the second pass adds the index.
  EXPECT_EQ(ChannelLabels({Named(0, "Va"), Named(1, "Va")}),
            (std::vector<std::string>{"Va #0", "Va #1"}));
}

}  // namespace
}  // namespace model
}  // namespace corvalt
