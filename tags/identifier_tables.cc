// The rows of the integer identifier and physical type tables: the symbolic
// names of the values that the format's enumerated integer tags take (the
// GUID identifiers are in guid_identifier_table.cc).
#include "tags/dictionary_rows.h"
#include "tags/tag_ids.h"
#include "tags/units_table.h"

namespace corvalt {

namespace {

// Rows name, parent tag, value, built from the constants so that each value
// is written once.
#define CORVALT_ID_ROW(id, parent) \
  { #id, parent, id }
// The # operator takes the argument as spelled, before any macro expansion, so
// CORVALT_PHYS_ROW(ID_PHYS_TYPE_REAL8) gives the pair "ID_PHYS_TYPE_REAL8", ID_PHYS_TYPE_REAL8.
// The constant's spelling is therefore the text that lookups return, and renaming a constant
// changes the displayed name with it. The braces fill PhysicalTypeRow by position, name first and
// code second, so the order here must follow the struct. Both row macros are undefined after the
// tables, which keeps them local to this place.
#define CORVALT_PHYS_ROW(code) \
  { #code, code }

// Values of the enumerated integer tags, grouped by parent tag.
constexpr IntIdentifierRow kIntIdentifierRows[] = {
    CORVALT_ID_ROW(ID_COMP_STYLE_NONE, tagCompressionStyleID),
    CORVALT_ID_ROW(ID_COMP_STYLE_RECORDLEVEL, tagCompressionStyleID),
    CORVALT_ID_ROW(ID_COMP_STYLE_TOTALFILE, tagCompressionStyleID),
    CORVALT_ID_ROW(ID_COMP_ALG_NONE, tagCompressionAlgorithmID),
    CORVALT_ID_ROW(ID_COMP_ALG_ZLIB, tagCompressionAlgorithmID),
    CORVALT_ID_ROW(ID_COMP_ALG_PKZIPCL, tagCompressionAlgorithmID),
    CORVALT_ID_ROW(ID_PHASE_NONE, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_AN, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_BN, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_CN, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_NG, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_AB, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_BC, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_CA, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_RES, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_NET, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_TOTAL, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_LN_AVE, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_LL_AVE, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_WORST, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_PLUS, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_MINUS, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_1, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_2, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_3, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_4, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_5, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_6, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_7, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_8, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_9, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_10, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_11, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_12, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_13, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_14, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_15, tagPhaseID),
    CORVALT_ID_ROW(ID_PHASE_GENERAL_16, tagPhaseID),
    CORVALT_ID_ROW(ID_SERIES_METHOD_VALUES, tagStorageMethodID),
    CORVALT_ID_ROW(ID_SERIES_METHOD_SCALED, tagStorageMethodID),
    CORVALT_ID_ROW(ID_SERIES_METHOD_INCREMENT, tagStorageMethodID),
    CORVALT_ID_ROW(ID_GREEK_DONTCARE, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_FEMTO, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_PICO, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_NANO, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_MICRO, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_MILLI, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_NONE, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_KILO, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_MEGA, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_TERA, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_GREEK_GIGA, tagHintGreekPrefixID),
    CORVALT_ID_ROW(ID_PREFER_ENG, tagHintPreferredUnitsID),
    CORVALT_ID_ROW(ID_PREFER_PCT, tagHintPreferredUnitsID),
    CORVALT_ID_ROW(ID_PREFER_PU, tagHintPreferredUnitsID),
    CORVALT_ID_ROW(ID_DEFAULT_DONTCARE, tagHintDefaultDisplayID),
    CORVALT_ID_ROW(ID_DEFAULT_MAG, tagHintDefaultDisplayID),
    CORVALT_ID_ROW(ID_DEFAULT_ANG, tagHintDefaultDisplayID),
    CORVALT_ID_ROW(ID_DEFAULT_REAL, tagHintDefaultDisplayID),
    CORVALT_ID_ROW(ID_DEFAULT_IMAG, tagHintDefaultDisplayID),
    CORVALT_ID_ROW(ID_DEFAULT_RX, tagHintDefaultDisplayID),
    CORVALT_ID_ROW(ID_TRIG_NONE, tagTriggerTypeID),
    CORVALT_ID_ROW(ID_TRIG_LOW, tagTriggerTypeID),
    CORVALT_ID_ROW(ID_TRIG_HIGH, tagTriggerTypeID),
    CORVALT_ID_ROW(ID_TRIG_RATE, tagTriggerTypeID),
    CORVALT_ID_ROW(ID_TRIG_SHAPE, tagTriggerTypeID),
    CORVALT_ID_ROW(ID_TRIG_OTHER, tagTriggerTypeID),
    CORVALT_ID_ROW(ID_XFORMER_TYPE_CT, tagXDTransformerTypeID),
    CORVALT_ID_ROW(ID_XFORMER_TYPE_PT, tagXDTransformerTypeID),
    CORVALT_ID_ROW(ID_TRIGGER_METH_NONE, tagTriggerMethodID),
    CORVALT_ID_ROW(ID_TRIGGER_METH_CHANNEL, tagTriggerMethodID),
    CORVALT_ID_ROW(ID_TRIGGER_METH_PERIODIC, tagTriggerMethodID),
    CORVALT_ID_ROW(ID_TRIGGER_METH_EXTERNAL, tagTriggerMethodID),
    CORVALT_ID_ROW(ID_TRIGGER_METH_PERIODIC_STATS, tagTriggerMethodID),
    CORVALT_ID_ROW(ID_QM_NONE, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_VOLTAGE, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_CURRENT, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_POWER, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_ENERGY, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_TEMPERATURE, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_PRESSURE, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_CHARGE, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_EFIELD, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_MFIELD, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_VELOCITY, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_BEARING, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_FORCE, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_TORQUE, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_POSITION, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_FLUXLINKAGE, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_FLUXDENSITY, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_QM_STATUS, tagQuantityMeasuredID),
    CORVALT_ID_ROW(ID_CTT_NONE, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_NORMAL_TO_LO, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_NORMAL_TO_LO_LO, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_NORMAL_TO_HI, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_NORMAL_TO_HI_HI, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_LO_LO_TO_LO, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_LO_LO_TO_NORMAL, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_LO_LO_TO_HI, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_LO_LO_TO_HI_HI, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_LO_TO_LO_LO, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_LO_TO_NORMAL, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_LO_TO_HI, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_LO_TO_HI_HI, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_HI_TO_LO_LO, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_HI_TO_LO, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_HI_TO_NORMAL, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_HI_TO_HI_HI, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_HI_HI_TO_LO_LO, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_HI_HI_TO_LO, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_HI_HI_TO_NORMAL, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_HI_HI_TO_HI, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_DB_LO, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_DB_HI, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_PERIODIC, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_MANUAL, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_INT_CROSS_TRIG, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_EXT_CROSS_TRIG, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_MODULE, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_CTT_RATE, tagChanTriggerTypeID),
    CORVALT_ID_ROW(ID_SINGLE_PHASE, tagSettingPhysicalConnection),
    CORVALT_ID_ROW(ID_2ELEMENT_DELTA, tagSettingPhysicalConnection),
    CORVALT_ID_ROW(ID_2_5ELEMENT_WYE, tagSettingPhysicalConnection),
    CORVALT_ID_ROW(ID_3ELMENT_WYE, tagSettingPhysicalConnection),
    CORVALT_ID_ROW(ID_3ELEMENT_DELTA, tagSettingPhysicalConnection),
    CORVALT_ID_ROW(ID_SPLIT_PHASE, tagSettingPhysicalConnection),
    CORVALT_ID_ROW(ID_2ELEMENT_2PHASE, tagSettingPhysicalConnection),
};

// Physical type codes in ascending order, the order the table keeps.
constexpr PhysicalTypeRow kPhysicalTypeRows[] = {
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_BOOLEAN1),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_BOOLEAN2),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_BOOLEAN4),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_CHAR1),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_CHAR2),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_INTEGER1),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_INTEGER2),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_INTEGER4),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_UNS_INTEGER1),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_UNS_INTEGER2),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_UNS_INTEGER4),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_REAL4),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_REAL8),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_COMPLEX8),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_COMPLEX16),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_TIMESTAMPPQDIF),
    CORVALT_PHYS_ROW(ID_PHYS_TYPE_GUID),
};

#undef CORVALT_ID_ROW
#undef CORVALT_PHYS_ROW

}  // namespace

// Joins two sources into one list: the rows written above, and one row for each entry of the units
// table under tagQuantityUnitsID. The result is grouped by source and not sorted; the
// TagDictionary constructor sorts it by parent and value before the first lookup. Nothing here
// checks for duplicates. Two rows with the same parent and value would both stay in the table, and
// a lookup would return whichever the sort put first, so each pair must be written once. The same
// value under two parents is fine, because the parent is part of the key.
std::vector<IntIdentifierRow> IntIdentifierTableRows() {
  // The array is constexpr and fixed in size, so the rows go into a vector that can grow by the
  // units. The name in each row is a pointer to a string literal, which lives as long as the
  // program's code is loaded, so the pointers stay good in the vector and in the dictionary built
  // from it.
  std::vector<IntIdentifierRow> rows = CopyRows(kIntIdentifierRows);
  // Units are kept in a table of their own, and reading them from there spares a second list of
  // the same names and values in this file. A unit added to that table gets its dictionary name
  // through this loop with no edit here, though the row counts that the tests expect (38 units,
  // 166 integer identifiers) then have to grow too.
  for (const UnitsRow& units : UnitsRows()) {
    // The braces fill IntIdentifierRow by position: name, parent, value. The unit with value 16,
    // for example, becomes "ID_QU_CELCIUS", tagQuantityUnitsID, 16, and is later found by that
    // parent and 16. The row keeps the name as a bare pointer, so the text behind units.name has
    // to outlive the dictionary, which holds it until unload.
    rows.push_back({units.name, tagQuantityUnitsID, units.value});
  }
  // With the tests' figures, 128 rows come from the array and 38 from the units, 166 in all.
  return rows;
}

// Hands out the rows in the order they are written, and that order matters: the TagDictionary
// constructor sorts the other three tables but leaves this one alone, while LookupPhysicalType
// still searches it by halving. A new code must be inserted at its place in ascending order. Were
// the row for code 50 moved to the front, a search for 50 could compare with a smaller code in the
// middle, drop the front half and report no name, although the row is there.
std::vector<PhysicalTypeRow> PhysicalTypeTableRows() {
  return CopyRows(kPhysicalTypeRows);
}

}  // namespace corvalt
