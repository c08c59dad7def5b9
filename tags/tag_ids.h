// The GUID tags and identifier values of the PQDIF format that the logic
// compares against or writes, as compile-time constants.
#ifndef CORVALT_TAGS_TAG_IDS_H_
#define CORVALT_TAGS_TAG_IDS_H_

#include <cstdint>

#include "tags/guid.h"

namespace corvalt {

// First 16 bytes of every record header.
constexpr GUID kRecordSignature = MakeGuid(
    0x4A111440, 0xE49F, 0x11CF, 0x99, 0x00, 0x50, 0x51, 0x44, 0x49, 0x46, 0x00);

// Tag of a new record before its kind is set; the dictionary calls it
// "< Blank >".
constexpr GUID tagBlank = MakeGuid(0x89738618, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00,
                                   0x80, 0xC7, 0x2E, 0x70, 0xA3);

// Tags, in the order of the format's tag list.
constexpr GUID tagContainer = MakeGuid(0x89738606, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                       0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The record kinds do not form a contiguous range. This tag and tagRecObservation begin 89738619
// and 8973861A, right after 89738618 of tagBlank, but tagRecMonitorSettings begins B48D858C. A
// record's kind therefore has to be found by comparing the whole GUID with each record tag, not by
// a range test on the first field.
constexpr GUID tagRecDataSource = MakeGuid(
    0x89738619, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The first field falls between those of tagCoordinatesDS (B48D858B) and tagChannelDefns
// (B48D858D), which tag elements rather than records. Nothing in the value itself marks it as a
// record tag.
constexpr GUID tagRecMonitorSettings = MakeGuid(
    0xB48D858C, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagRecObservation = MakeGuid(
    0x8973861A, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// From here down to tagNotes the GUIDs differ in the first field alone. A copied line whose low
// digits were left unchanged would give two names the same GUID without any compiler error, and a
// chain of comparisons would then stop at whichever name it tests first.
constexpr GUID tagVersionInfo = MakeGuid(0x89738607, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagFileName = MakeGuid(0x89738608, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCreation = MakeGuid(0x89738609, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagLastSaved = MakeGuid(0x8973860A, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                       0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTimesSaved = MakeGuid(0x8973860B, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagLanguage = MakeGuid(0x8973860C, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTitle = MakeGuid(0x8973860D, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00,
                                   0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagSubject = MakeGuid(0x8973860E, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                     0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagAuthor = MakeGuid(0x8973860F, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                    0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagKeywords = MakeGuid(0x89738610, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagComments = MakeGuid(0x89738611, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagLastSavedBy = MakeGuid(0x89738612, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The first field is 89738623, although the neighbours hold 89738612 and 89738613. The list
// follows the format's order and not numeric order, so a binary search over tags in this order
// would miss entries unless they were sorted first.
constexpr GUID tagApplication = MakeGuid(0x89738623, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagSecurity = MakeGuid(0x89738613, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagOwner = MakeGuid(0x89738614, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00,
                                   0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCopyright = MakeGuid(0x89738615, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                       0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTrademarks = MakeGuid(0x89738616, 0xF1C3, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagNotes = MakeGuid(0x89738617, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00,
                                   0x80, 0xC7, 0x2E, 0x70, 0xA3);
// Style and algorithm are two separate integer elements: the style tells how much is compressed as
// one unit, the algorithm tells how. Their codes overlap, since 1 is ID_COMP_STYLE_TOTALFILE here
// and ID_COMP_ALG_ZLIB under the next tag, so a number can't be read without its tag.
constexpr GUID tagCompressionStyleID = MakeGuid(
    0x8973861B, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCompressionAlgorithmID = MakeGuid(
    0x8973861C, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCompressionChecksum = MakeGuid(
    0x8973861D, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// From here the first two fields change from 897386xx-F1C3 to B48D85xx-F5F5, while the third field
// and the last eight bytes stay the same. A comparison that looked at the tail alone could not
// tell these families apart.
constexpr GUID tagName = MakeGuid(0xB48D85A2, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00,
                                  0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagAddress1 = MakeGuid(0xB48D85A3, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagAddress2 = MakeGuid(0xB48D85A4, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCity = MakeGuid(0xB48D85A5, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00,
                                  0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagState = MakeGuid(0xB48D85A6, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00,
                                   0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagPostalCode = MakeGuid(0xB48D85A7, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCountry = MakeGuid(0xB48D85A8, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                     0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagPhoneVoice = MakeGuid(0xB48D85A9, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// This tag and tagEMail belong with the address tags above but come from the 3D786Fxx-F76E family.
// A new contact tag can't be derived by adding one to tagPhoneVoice: B48D85AA is not the value
// used here.
constexpr GUID tagPhoneFAX = MakeGuid(0x3D786F80, 0xF76E, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagEMail = MakeGuid(0x3D786F81, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00,
                                   0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagDataSourceTypeID = MakeGuid(
    0xB48D8581, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagVendorID = MakeGuid(0xB48D8582, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagEquipmentID = MakeGuid(0xB48D8583, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCustomSourceInfo = MakeGuid(
    0xB48D8584, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagSerialNumberDS = MakeGuid(
    0xB48D8585, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagVersionDS = MakeGuid(0xB48D8586, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                       0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The tags ending in DS have GUIDs of their own even where another tag has a similar name:
// tagNameDS is B48D8587 but tagName is B48D85A2, and tagOwnerDS is B48D8588 but tagOwner is
// 89738614. Both have the same C++ type, so a mix-up compiles and shows up as an element that
// isn't found.
constexpr GUID tagNameDS = MakeGuid(0xB48D8587, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                    0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagOwnerDS = MakeGuid(0xB48D8588, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                     0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagLocationDS = MakeGuid(0xB48D8589, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTimeZoneDS = MakeGuid(0xB48D858A, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCoordinatesDS = MakeGuid(
    0xB48D858B, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// In PQDIF this tags the collection that holds the channel definitions, and each definition inside
// it carries tagOneChannelDefn. The two first fields differ by one (B48D858D and B48D858E), so
// they are easy to confuse when reading a dump.
constexpr GUID tagChannelDefns = MakeGuid(
    0xB48D858D, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagInstrumentTypeID = MakeGuid(
    0x3D786F82, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagInstrumentModelName = MakeGuid(
    0x3D786F83, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagInstrumentModelNumber = MakeGuid(
    0x3D786F84, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The same tag repeats once per channel inside tagChannelDefns. A lookup that stops at the first
// match sees the first channel only, so code that wants all of them must walk the collection.
constexpr GUID tagOneChannelDefn = MakeGuid(
    0xB48D858E, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagChannelName = MakeGuid(0xB48D8590, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagPhaseID = MakeGuid(0xB48D8591, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                     0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagOtherChannelIdentifier = MakeGuid(
    0xB48D8593, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagGroupName = MakeGuid(0xB48D8594, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                       0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The first field here ends in 92, while tagPhaseID, tagOtherChannelIdentifier and tagGroupName
// above end in 91, 93 and 94. The value is right for its place in the list and should not be
// renumbered to make the run look regular.
constexpr GUID tagQuantityTypeID = MakeGuid(
    0xB48D8592, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// No other tag in this list starts with C690E872-F755, so the value can't be checked against its
// neighbours. Its element holds one of the ID_QM_ integers, unlike tagQuantityTypeID above, whose
// values are GUIDs such as ID_QT_WAVEFORM.
constexpr GUID tagQuantityMeasuredID = MakeGuid(
    0xC690E872, 0xF755, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagPhysicalChannel = MakeGuid(
    0x89738622, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagQuantityName = MakeGuid(
    0xB48D8595, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagPrimarySeriesIdx = MakeGuid(
    0xB48D8596, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// Series definitions repeat the nesting of the channel definitions one level down: this collection
// sits in a channel definition and holds one tagOneSeriesDefn per series. The order of those
// entries matters, because a series instance is matched to its definition by position.
constexpr GUID tagSeriesDefns = MakeGuid(0xB48D8598, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagOneSeriesDefn = MakeGuid(
    0xB48D859A, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The values of this element are GUIDs, such as ID_SERIES_VALUE_TYPE_VAL and
// ID_SERIES_VALUE_TYPE_AVG.
constexpr GUID tagValueTypeID = MakeGuid(0xB48D859C, 0xF5F5, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// Units are stored as an ID_QU_ integer, although the tags just before and after this one take
// GUID values. The ID ending of a tag name does not tell which of the two an element holds, so a
// reader must pick the comparison per tag.
constexpr GUID tagQuantityUnitsID = MakeGuid(
    0xB48D859B, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The ID_QC_ GUIDs are values of this tag. It takes them together with the units and the measured
// quantity to say what a series contains: volts alone could be an RMS value or a single harmonic.
constexpr GUID tagQuantityCharacteristicID = MakeGuid(
    0x3D786F9E, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// This tag and tagQuantityResolutionID each have a tail that no other tag here uses. Code that
// recognises PQDIF tags by the common ending 9D89-0080C72E70A3 would reject both.
constexpr GUID tagQuantitySignificantDigitsID = MakeGuid(
    0xA112F421, 0xB111, 0x11D2, 0x9B, 0x37, 0x00, 0x40, 0x05, 0x2C, 0x2D, 0x28);
constexpr GUID tagQuantityResolutionID = MakeGuid(
    0xFB228EE0, 0xFC8D, 0x11D2, 0xB4, 0x9A, 0x00, 0x60, 0x08, 0xB3, 0x71, 0x83);
// The value is a set of bits and not a plain choice, so test it with a mask. The ID_SERIES_METHOD_
// constants give the bits.
constexpr GUID tagStorageMethodID = MakeGuid(
    0xB48D85A1, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagValueTypeName = MakeGuid(
    0xB48D859D, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The hint tags concern how values are shown. They must not be used to rescale stored data, since
// a prefix of kilo here doesn't mean that the numbers were divided by 1000.
constexpr GUID tagHintGreekPrefixID = MakeGuid(
    0xB48D859E, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagHintPreferredUnitsID = MakeGuid(
    0xB48D859F, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagHintDefaultDisplayID = MakeGuid(
    0xB48D85A0, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The interval ends its first field in 41 and the percentile in 40, the reverse of the order in
// which they are listed. The rest of the two GUIDs is identical, so a single swapped digit
// exchanges their meaning.
constexpr GUID tagProbInterval = MakeGuid(
    0x2747D441, 0x2BD0, 0x11D2, 0xAE, 0x42, 0x00, 0x60, 0x08, 0x3A, 0x26, 0x28);
constexpr GUID tagProbPercentile = MakeGuid(
    0x2747D440, 0x2BD0, 0x11D2, 0xAE, 0x42, 0x00, 0x60, 0x08, 0x3A, 0x26, 0x28);
constexpr GUID tagSeriesNominalQuantity = MakeGuid(
    0x0FA118C8, 0xCB4A, 0x11D2, 0xB3, 0x0B, 0xFE, 0x25, 0xCB, 0x9A, 0x17, 0x60);
constexpr GUID tagEffective = MakeGuid(0x62F28183, 0xF9C4, 0x11CF, 0x9D, 0x89,
                                       0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTimeInstalled = MakeGuid(
    0x3D786F85, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTimeRemoved = MakeGuid(0x3D786F86, 0xF76E, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagUseCalibration = MakeGuid(
    0x62F28180, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagUseTransducer = MakeGuid(
    0x62F28181, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagChannelSettingsArray = MakeGuid(
    0x62F28182, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The 0FA118Cx group is spread over several levels of the format: this one is a setting,
// tagSeriesNominalQuantity belongs to a series definition, and others further down belong to
// observations and their channels. The numeric family is no guide to where a tag may appear.
constexpr GUID tagNominalFrequency = MakeGuid(
    0x0FA118C3, 0xCB4A, 0x11D2, 0xB3, 0x0B, 0xFE, 0x25, 0xCB, 0x9A, 0x17, 0x60);
constexpr GUID tagSettingPhysicalConnection = MakeGuid(
    0x9F256EE0, 0x803B, 0x11D3, 0xB9, 0x2F, 0x00, 0x50, 0xDA, 0x2B, 0x1F, 0x4D);
constexpr GUID tagOneChannelSetting = MakeGuid(
    0x3D786F9A, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// Channel settings and channel instances use this number to point at an entry of tagChannelDefns
// by position. Inserting, removing or reordering definitions therefore silently redirects the
// references unless these values are updated as well.
constexpr GUID tagChannelDefnIdx = MakeGuid(
    0xB48D858F, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The ID_TRIG_ values are single bits, so one channel can combine several triggers. The bit tells
// which kinds apply; the levels themselves are in separate elements such as tagTriggerLow and
// tagTriggerHigh.
constexpr GUID tagTriggerTypeID = MakeGuid(
    0x62F28184, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagFullScale = MakeGuid(0x3D786F87, 0xF76E, 0x11CF, 0x9D, 0x89,
                                       0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagNoiseFloor = MakeGuid(0x3D786F89, 0xF76E, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTriggerShapeParam = MakeGuid(
    0x62F28188, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagXDTransformerTypeID = MakeGuid(
    0x62F28189, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The ratio is split over two elements, and neither has a meaning alone. For example, 1000 on the
// system side and 5 on the monitor side give a factor of 1000 / 5 = 200. A zero monitor side has
// to be caught before dividing.
constexpr GUID tagXDSystemSideRatio = MakeGuid(
    0x62F2818A, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagXDMonitorSideRatio = MakeGuid(
    0x62F2818B, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagXDFrequencyResponse = MakeGuid(
    0x62F2818C, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCalTimeSkew = MakeGuid(0x62F2818D, 0xF9C4, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCalOffset = MakeGuid(0x62F2818E, 0xF9C4, 0x11CF, 0x9D, 0x89,
                                       0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCalRatio = MakeGuid(0x62F2818F, 0xF9C4, 0x11CF, 0x9D, 0x89,
                                      0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCalMustUseARCal = MakeGuid(
    0x62F28190, 0xF9C4, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCalApplied = MakeGuid(0x62F28191, 0xF9C4, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCalRecorded = MakeGuid(0x62F28192, 0xF9C4, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The four levels are listed from highest to lowest, but their GUIDs come from two families: the
// outer pair starts with 5B12F43x and the inner pair with 62F2818x. Within each family the low one
// has the smaller number, 5B12F430 against 5B12F431 and 62F28185 against 62F28186.
constexpr GUID tagTriggerHighHigh = MakeGuid(
    0x5B12F431, 0xFF54, 0x11D3, 0xB9, 0x68, 0x00, 0x50, 0xDA, 0x2B, 0x1F, 0x4D);
constexpr GUID tagTriggerHigh = MakeGuid(0x62F28186, 0xF9C4, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTriggerLow = MakeGuid(0x62F28185, 0xF9C4, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTriggerLowLow = MakeGuid(
    0x5B12F430, 0xFF54, 0x11D3, 0xB9, 0x68, 0x00, 0x50, 0xDA, 0x2B, 0x1F, 0x4D);
constexpr GUID tagTriggerDeadBand = MakeGuid(
    0x5B12F432, 0xFF54, 0x11D3, 0xB9, 0x68, 0x00, 0x50, 0xDA, 0x2B, 0x1F, 0x4D);
constexpr GUID tagTriggerRate = MakeGuid(0x62F28187, 0xF9C4, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagObservationName = MakeGuid(
    0x3D786F8A, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTimeCreate = MakeGuid(0x3D786F8B, 0xF76E, 0x11CF, 0x9D, 0x89,
                                        0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTimeStart = MakeGuid(0x3D786F8C, 0xF76E, 0x11CF, 0x9D, 0x89,
                                       0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The element holds one of the ID_TRIGGER_METH_ codes and concerns the observation as a whole. It
// is distinct from tagTriggerTypeID, a bit set in the channel settings, and from
// tagChanTriggerTypeID, which belongs to one channel instance.
constexpr GUID tagTriggerMethodID = MakeGuid(
    0x3D786F8D, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagTimeTriggered = MakeGuid(
    0x3D786F8E, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagChannelTriggerIdx = MakeGuid(
    0x3D786F8F, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagObservationSerial = MakeGuid(
    0x3D786F90, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagObservationAggregationSerial = MakeGuid(
    0x89738621, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// The ID_DISTURB_1159_ GUIDs are values of this tag, so it is compared as a GUID and not as an
// integer.
constexpr GUID tagDisturbanceCategoryID = MakeGuid(
    0xB48D8597, 0xF5F5, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// Observations mirror the definitions: this collection holds tagOneChannelInst entries, each of
// which holds a tagSeriesInstances collection of tagOneSeriesInstance entries. The definitions
// describe the data, and the instances carry it.
constexpr GUID tagChannelInstances = MakeGuid(
    0x3D786F91, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCharactDisturbDirection = MakeGuid(
    0x0FA118C0, 0xCB4A, 0x11D2, 0xB3, 0x0B, 0xFE, 0x25, 0xCB, 0x9A, 0x17, 0x60);
constexpr GUID tagCharactDisturbDirectionQuality = MakeGuid(
    0x0FA118C1, 0xCB4A, 0x11D2, 0xB3, 0x0B, 0xFE, 0x25, 0xCB, 0x9A, 0x17, 0x60);
constexpr GUID tagOneChannelInst = MakeGuid(
    0x3D786F92, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// Duration, magnitude and frequency end their first fields in 44, 43 and 45, and
// tagChannelFrequency ends in 42. These four also share the prefix of tagProbInterval and
// tagProbPercentile, so the last digits must be checked with care when a value is edited.
constexpr GUID tagCharactDuration = MakeGuid(
    0x2747D444, 0x2BD0, 0x11D2, 0xAE, 0x42, 0x00, 0x60, 0x08, 0x3A, 0x26, 0x28);
constexpr GUID tagSeriesInstances = MakeGuid(
    0x3D786F93, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagCharactMagnitude = MakeGuid(
    0x2747D443, 0x2BD0, 0x11D2, 0xAE, 0x42, 0x00, 0x60, 0x08, 0x3A, 0x26, 0x28);
constexpr GUID tagCharactFrequency = MakeGuid(
    0x2747D445, 0x2BD0, 0x11D2, 0xAE, 0x42, 0x00, 0x60, 0x08, 0x3A, 0x26, 0x28);
// The first fields count down from C7 to C4 over this tag and the next three, and then jump to C2
// for tagChanTriggerTypeID. The value C3 in between is tagNominalFrequency, so it must not be used
// to fill the gap.
constexpr GUID tagChanTriggerModuleInfo = MakeGuid(
    0x0FA118C7, 0xCB4A, 0x11D2, 0xB3, 0x0B, 0xFE, 0x25, 0xCB, 0x9A, 0x17, 0x60);
constexpr GUID tagChanTriggerModuleName = MakeGuid(
    0x0FA118C6, 0xCB4A, 0x11D2, 0xB3, 0x0B, 0xFE, 0x25, 0xCB, 0x9A, 0x17, 0x60);
constexpr GUID tagCrossTriggerDeviceName = MakeGuid(
    0x0FA118C5, 0xCB4A, 0x11D2, 0xB3, 0x0B, 0xFE, 0x25, 0xCB, 0x9A, 0x17, 0x60);
constexpr GUID tagCrossTriggerChanIdx = MakeGuid(
    0x0FA118C4, 0xCB4A, 0x11D2, 0xB3, 0x0B, 0xFE, 0x25, 0xCB, 0x9A, 0x17, 0x60);
constexpr GUID tagChanTriggerTypeID = MakeGuid(
    0x0FA118C2, 0xCB4A, 0x11D2, 0xB3, 0x0B, 0xFE, 0x25, 0xCB, 0x9A, 0x17, 0x60);
constexpr GUID tagChannelFrequency = MakeGuid(
    0x2747D442, 0x2BD0, 0x11D2, 0xAE, 0x42, 0x00, 0x60, 0x08, 0x3A, 0x26, 0x28);
// The third field, 4CF1, marks a random version 4 GUID, whereas the other tags in this list have
// 11CF, 11D2 or 11D3 there, the mark of version 1. A check that accepted version 1 alone would
// reject this tag.
constexpr GUID tagChannelGroupID = MakeGuid(
    0xF90DE218, 0xE67B, 0x4CF1, 0xA2, 0x95, 0xB0, 0x21, 0xA2, 0xD4, 0x67, 0x67);
constexpr GUID tagOneSeriesInstance = MakeGuid(
    0x3D786F94, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagSeriesBaseQuantity = MakeGuid(
    0x3D786F95, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// Scale and offset matter when the series definition has the ID_SERIES_METHOD_SCALED bit. The real
// value is then stored * scale + offset: with a scale of 0.5 and an offset of 10, a stored 4
// stands for 12. Applying the offset first would give 7 instead.
constexpr GUID tagSeriesScale = MakeGuid(0x3D786F96, 0xF76E, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagSeriesOffset = MakeGuid(
    0x3D786F97, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// This index and tagSeriesShareSeriesIdx work as a pair: the first picks a channel instance of the
// same observation and the second a series in it, whose values are reused. A series that shares
// data this way may have no tagSeriesValues of its own, so look for the pair before treating it as
// empty.
constexpr GUID tagSeriesShareChannelIdx = MakeGuid(
    0x8973861F, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagSeriesShareSeriesIdx = MakeGuid(
    0x89738620, 0xF1C3, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
constexpr GUID tagSeriesValues = MakeGuid(
    0x3D786F99, 0xF76E, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);

// GUID identifiers that the logic writes as defaults.
constexpr GUID ID_QT_WAVEFORM = MakeGuid(0x67F6AF80, 0xF753, 0x11CF, 0x9D, 0x89,
                                         0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);
// This shares the 67F6AFxx-F753 family with ID_QT_WAVEFORM, although one is a value of
// tagValueTypeID and the other of tagQuantityTypeID. Both are plain GUID constants, so the
// compiler won't notice if they are exchanged.
constexpr GUID ID_SERIES_VALUE_TYPE_VAL = MakeGuid(
    0x67F6AF97, 0xF753, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3);

// GUID identifiers that the analysis compares against or reports: the
// quantity characteristics of the quantities EN 50160 limits, the average
// value type, and the IEEE 1159 categories of dips, swells and
// interruptions.
constexpr GUID ID_QC_RMS = GuidLiteral("a6b31ae5-b451-11d1-ae17-0060083a2628");
// The first field differs from ID_QC_RMS in its last two digits alone, dc against e5. The two must
// stay separate in any comparison, because one describes the whole signal and the other its
// harmonics.
constexpr GUID ID_QC_HRMS = GuidLiteral("a6b31adc-b451-11d1-ae17-0060083a2628");
constexpr GUID ID_QC_FREQUENCY =
    GuidLiteral("07ef68af-9ff5-11d2-b30b-006008b37183");
constexpr GUID ID_QC_TOTAL_THD =
    GuidLiteral("a6b31aec-b451-11d1-ae17-0060083a2628");
// This has the same family as the RMS and THD identifiers above, while the frequency, harmonic
// group and flicker identifiers around it each have another. Matching on a common prefix would
// thus catch some of the EN 50160 quantities and miss the rest.
constexpr GUID ID_QC_S2S1 = GuidLiteral("a6b31ae8-b451-11d1-ae17-0060083a2628");
constexpr GUID ID_QC_SPECTRA_HGROUP =
    GuidLiteral("53be6ba8-0789-455b-9a95-da128683dda7");
constexpr GUID ID_QC_FLKR_PLT =
    GuidLiteral("515bf321-71ca-11d4-a4b3-444553540000");
// The text form and the MakeGuid form describe the same layout: this literal equals
// MakeGuid(0x67F6AF9A, 0xF753, 0x11CF, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3). It differs
// from ID_SERIES_VALUE_TYPE_VAL by 9A against 97 in the first field, so a series of averages
// doesn't compare equal to one of plain values.
constexpr GUID ID_SERIES_VALUE_TYPE_AVG =
    GuidLiteral("67f6af9a-f753-11cf-9d89-0080c72e70a3");
constexpr GUID ID_DISTURB_1159_SHORTDUR_INSTANT_SAG =
    GuidLiteral("dd56ef6a-7edd-11d2-b30a-00609789d193");
constexpr GUID ID_DISTURB_1159_SHORTDUR_INSTANT_SWELL =
    GuidLiteral("dd56ef6b-7edd-11d2-b30a-00609789d193");
// The instantaneous group above has a sag and a swell but no interruption, because IEEE 1159
// counts even the shortest interruptions as momentary. Code that builds a category from a duration
// class and a kind has to handle this case instead of expecting three kinds in each class.
constexpr GUID ID_DISTURB_1159_SHORTDUR_MOMENT_INTERRUPT =
    GuidLiteral("dd56ef6d-7edd-11d2-b30a-00609789d193");
constexpr GUID ID_DISTURB_1159_SHORTDUR_MOMENT_SAG =
    GuidLiteral("dd56ef6e-7edd-11d2-b30a-00609789d193");
constexpr GUID ID_DISTURB_1159_SHORTDUR_MOMENT_SWELL =
    GuidLiteral("dd56ef6f-7edd-11d2-b30a-00609789d193");
constexpr GUID ID_DISTURB_1159_SHORTDUR_TEMP_INTERRUPT =
    GuidLiteral("dd56ef71-7edd-11d2-b30a-00609789d193");
constexpr GUID ID_DISTURB_1159_SHORTDUR_TEMP_SAG =
    GuidLiteral("dd56ef72-7edd-11d2-b30a-00609789d193");
constexpr GUID ID_DISTURB_1159_SHORTDUR_TEMP_SWELL =
    GuidLiteral("dd56ef73-7edd-11d2-b30a-00609789d193");
// The long-duration values end in 74, 75 and 76 for interruption, sag and swell, the same order as
// the temporary ones in 71, 72 and 73. The momentary group ends in 6d, 6e and 6f, so the step
// between groups is not constant and the class can't be computed from the number.
constexpr GUID ID_DISTURB_1159_LONGDUR_INTERRUPT =
    GuidLiteral("dd56ef74-7edd-11d2-b30a-00609789d193");
constexpr GUID ID_DISTURB_1159_LONGDUR_SAG =
    GuidLiteral("dd56ef75-7edd-11d2-b30a-00609789d193");
constexpr GUID ID_DISTURB_1159_LONGDUR_SWELL =
    GuidLiteral("dd56ef76-7edd-11d2-b30a-00609789d193");

// Integer identifiers, grouped by the tag whose values they are.

// Values of tagCompressionStyleID.
constexpr int32_t ID_COMP_STYLE_NONE = 0;
// The record-level style is 2 and the whole-file style is 1, the reverse of the listing. Going by
// the position in this list would pick the wrong way to decompress a file.
constexpr int32_t ID_COMP_STYLE_RECORDLEVEL = 2;
constexpr int32_t ID_COMP_STYLE_TOTALFILE = 1;

// Values of tagCompressionAlgorithmID.
constexpr int32_t ID_COMP_ALG_NONE = 0;
constexpr int32_t ID_COMP_ALG_ZLIB = 1;
// The algorithm codes are not consecutive, so a table indexed by them would need 65 slots. Compare
// with the named constants instead.
constexpr int32_t ID_COMP_ALG_PKZIPCL = 64;

// Values of tagPhaseID.
constexpr int32_t ID_PHASE_NONE = 0;
constexpr int32_t ID_PHASE_AN = 1;
constexpr int32_t ID_PHASE_BN = 2;
constexpr int32_t ID_PHASE_CN = 3;
constexpr int32_t ID_PHASE_NG = 4;
constexpr int32_t ID_PHASE_AB = 5;
constexpr int32_t ID_PHASE_BC = 6;
constexpr int32_t ID_PHASE_CA = 7;
constexpr int32_t ID_PHASE_RES = 8;
constexpr int32_t ID_PHASE_NET = 9;
// The codes jump from 9 to 13 here. A check such as "0 to 34" would let 10, 11 and 12 through
// although no constant is defined for them.
constexpr int32_t ID_PHASE_TOTAL = 13;
constexpr int32_t ID_PHASE_LN_AVE = 14;
constexpr int32_t ID_PHASE_LL_AVE = 15;
constexpr int32_t ID_PHASE_WORST = 16;
constexpr int32_t ID_PHASE_PLUS = 17;
constexpr int32_t ID_PHASE_MINUS = 18;
// The general phases run without a gap, so number n has the code 18 + n: ID_PHASE_GENERAL_1 is 19
// and ID_PHASE_GENERAL_16 is 34. The formula holds for n from 1 to 16; n = 0 would yield 18, which
// is ID_PHASE_MINUS.
constexpr int32_t ID_PHASE_GENERAL_1 = 19;
constexpr int32_t ID_PHASE_GENERAL_2 = 20;
constexpr int32_t ID_PHASE_GENERAL_3 = 21;
constexpr int32_t ID_PHASE_GENERAL_4 = 22;
constexpr int32_t ID_PHASE_GENERAL_5 = 23;
constexpr int32_t ID_PHASE_GENERAL_6 = 24;
constexpr int32_t ID_PHASE_GENERAL_7 = 25;
constexpr int32_t ID_PHASE_GENERAL_8 = 26;
constexpr int32_t ID_PHASE_GENERAL_9 = 27;
constexpr int32_t ID_PHASE_GENERAL_10 = 28;
constexpr int32_t ID_PHASE_GENERAL_11 = 29;
constexpr int32_t ID_PHASE_GENERAL_12 = 30;
constexpr int32_t ID_PHASE_GENERAL_13 = 31;
constexpr int32_t ID_PHASE_GENERAL_14 = 32;
constexpr int32_t ID_PHASE_GENERAL_15 = 33;
constexpr int32_t ID_PHASE_GENERAL_16 = 34;

// Values of tagQuantityUnitsID.
constexpr int32_t ID_QU_NONE = 0;
// Seconds are 2 and a timestamp is 1, though they are listed the other way round. The first is a
// plain number and the second a date with a time, so a time axis must be read according to the
// unit it declares.
constexpr int32_t ID_QU_SECONDS = 2;
constexpr int32_t ID_QU_TIMESTAMP = 1;
constexpr int32_t ID_QU_CYCLES = 3;
constexpr int32_t ID_QU_VOLTS = 6;
constexpr int32_t ID_QU_AMPS = 7;
constexpr int32_t ID_QU_VA = 8;
constexpr int32_t ID_QU_WATTS = 9;
constexpr int32_t ID_QU_VARS = 10;
constexpr int32_t ID_QU_OHMS = 11;
constexpr int32_t ID_QU_SIEMENS = 12;
constexpr int32_t ID_QU_VOLTSPERAMP = 13;
constexpr int32_t ID_QU_JOULES = 14;
constexpr int32_t ID_QU_HERTZ = 15;
constexpr int32_t ID_QU_CELCIUS = 16;
constexpr int32_t ID_QU_DEGREES = 17;
constexpr int32_t ID_QU_DB = 18;
// Percent and per unit describe the same ratio on scales that differ by 100: 5 percent is 0.05 per
// unit. Limits must be converted before values in the two units are compared.
constexpr int32_t ID_QU_PERCENT = 19;
constexpr int32_t ID_QU_PERUNIT = 20;
constexpr int32_t ID_QU_SAMPLES = 21;
// The energy units run in the opposite order to the power units: VA, watts and vars are 8, 9 and
// 10, but their hour forms are 24, 23 and 22. No fixed offset leads from one set to the other;
// adding 14 works for watts alone.
constexpr int32_t ID_QU_VARHOURS = 22;
constexpr int32_t ID_QU_WATTHOURS = 23;
constexpr int32_t ID_QU_VAHOURS = 24;
constexpr int32_t ID_QU_MPS = 25;
constexpr int32_t ID_QU_MPH = 26;
constexpr int32_t ID_QU_BARS = 27;
constexpr int32_t ID_QU_PASCALS = 28;
constexpr int32_t ID_QU_NEWTONS = 29;
constexpr int32_t ID_QU_NEWTONMETERS = 30;
constexpr int32_t ID_QU_RPM = 31;
constexpr int32_t ID_QU_RADPERSEC = 32;
constexpr int32_t ID_QU_METERS = 33;
constexpr int32_t ID_QU_WEBERTURNS = 34;
constexpr int32_t ID_QU_TESLAS = 35;
constexpr int32_t ID_QU_WEBERS = 36;
constexpr int32_t ID_QU_VOLTSPERVOLT = 37;
constexpr int32_t ID_QU_AMPSPERAMP = 38;
constexpr int32_t ID_QU_AMPSPERVOLT = 39;

// Values of tagStorageMethodID.
constexpr int32_t ID_SERIES_METHOD_VALUES = 1;
// The methods are the single bits 1, 2 and 4 and may be combined: 2 | 4 = 6 means values that are
// both incremental and scaled. An equality test against 2 would miss that case, so use (method &
// ID_SERIES_METHOD_SCALED) != 0.
constexpr int32_t ID_SERIES_METHOD_SCALED = 2;
constexpr int32_t ID_SERIES_METHOD_INCREMENT = 4;

// Values of tagHintGreekPrefixID.
constexpr int32_t ID_GREEK_DONTCARE = 0;
constexpr int32_t ID_GREEK_FEMTO = 1;
constexpr int32_t ID_GREEK_PICO = 2;
constexpr int32_t ID_GREEK_NANO = 3;
constexpr int32_t ID_GREEK_MICRO = 4;
constexpr int32_t ID_GREEK_MILLI = 5;
// This asks for no prefix, whereas ID_GREEK_DONTCARE leaves the choice open. It is also the
// midpoint of the scale: the power of ten is 3 * (code - 6), so kilo, 7, gives 3 and femto, 1,
// gives -15. The formula must not be applied to code 0.
constexpr int32_t ID_GREEK_NONE = 6;
constexpr int32_t ID_GREEK_KILO = 7;
constexpr int32_t ID_GREEK_MEGA = 8;
// Tera is 10 and giga is 9, so the codes rise with the size of the prefix even though these two
// lines do not.
constexpr int32_t ID_GREEK_TERA = 10;
constexpr int32_t ID_GREEK_GIGA = 9;

// Values of tagHintPreferredUnitsID.
constexpr int32_t ID_PREFER_ENG = 1;
// The preferences start at 1, so a field left at zero matches none of them. The other two hint
// groups differ here, as they define 0 as "don't care".
constexpr int32_t ID_PREFER_PCT = 2;
constexpr int32_t ID_PREFER_PU = 3;

// Values of tagHintDefaultDisplayID.
constexpr int32_t ID_DEFAULT_DONTCARE = 0;
constexpr int32_t ID_DEFAULT_MAG = 1;
constexpr int32_t ID_DEFAULT_ANG = 2;
constexpr int32_t ID_DEFAULT_REAL = 3;
constexpr int32_t ID_DEFAULT_IMAG = 4;
constexpr int32_t ID_DEFAULT_RX = 5;

// Values of tagTriggerTypeID.
constexpr int32_t ID_TRIG_NONE = 0;
constexpr int32_t ID_TRIG_LOW = 1;
constexpr int32_t ID_TRIG_HIGH = 2;
// The trigger kinds are bits: low and high together are 1 | 2 = 3, which is why no constant has
// the value 3. ID_TRIG_NONE has no bit set, so it has to be tested with == 0 and not with a mask.
constexpr int32_t ID_TRIG_RATE = 4;
constexpr int32_t ID_TRIG_SHAPE = 8;
constexpr int32_t ID_TRIG_OTHER = 16;

// Values of tagXDTransformerTypeID.
constexpr int32_t ID_XFORMER_TYPE_CT = 2;
// Neither transformer type is 0, so a zero value names no type and should not be taken for one of
// these.
constexpr int32_t ID_XFORMER_TYPE_PT = 1;

// Values of tagTriggerMethodID.
constexpr int32_t ID_TRIGGER_METH_NONE = 0;
constexpr int32_t ID_TRIGGER_METH_CHANNEL = 1;
constexpr int32_t ID_TRIGGER_METH_PERIODIC = 2;
// The codes are plain choices and not bits, although 1, 2 and 4 occur among them. The value 3
// means external; read as a mask, it would look like channel plus periodic.
constexpr int32_t ID_TRIGGER_METH_EXTERNAL = 3;
constexpr int32_t ID_TRIGGER_METH_PERIODIC_STATS = 4;

// Values of tagQuantityMeasuredID.
constexpr int32_t ID_QM_NONE = 0;
// These codes name the kind of quantity and are unrelated to the unit codes: voltage is 1 here,
// while ID_QU_VOLTS is 6. Both are int32_t, so passing one where the other is meant compiles.
constexpr int32_t ID_QM_VOLTAGE = 1;
constexpr int32_t ID_QM_CURRENT = 2;
constexpr int32_t ID_QM_POWER = 3;
constexpr int32_t ID_QM_ENERGY = 4;
constexpr int32_t ID_QM_TEMPERATURE = 5;
constexpr int32_t ID_QM_PRESSURE = 6;
constexpr int32_t ID_QM_CHARGE = 7;
constexpr int32_t ID_QM_EFIELD = 8;
constexpr int32_t ID_QM_MFIELD = 9;
constexpr int32_t ID_QM_VELOCITY = 10;
constexpr int32_t ID_QM_BEARING = 11;
constexpr int32_t ID_QM_FORCE = 12;
constexpr int32_t ID_QM_TORQUE = 13;
constexpr int32_t ID_QM_POSITION = 14;
constexpr int32_t ID_QM_FLUXLINKAGE = 15;
constexpr int32_t ID_QM_FLUXDENSITY = 16;
constexpr int32_t ID_QM_STATUS = 17;

// Values of tagChanTriggerTypeID.
constexpr int32_t ID_CTT_NONE = 0;
constexpr int32_t ID_CTT_NORMAL_TO_LO = 1;
constexpr int32_t ID_CTT_NORMAL_TO_LO_LO = 2;
constexpr int32_t ID_CTT_NORMAL_TO_HI = 3;
constexpr int32_t ID_CTT_NORMAL_TO_HI_HI = 4;
// Codes 1 to 20 are the moves between five states, four per starting state, so (code - 1) / 4
// gives the start in the order normal, low-low, low, high, high-high. For 14, 13 / 4 = 3 is high,
// and the remainder 1 is the second target, low. Targets rise from low-low to high-high except in
// the first block, where low comes before low-low.
constexpr int32_t ID_CTT_LO_LO_TO_LO = 5;
constexpr int32_t ID_CTT_LO_LO_TO_NORMAL = 6;
constexpr int32_t ID_CTT_LO_LO_TO_HI = 7;
constexpr int32_t ID_CTT_LO_LO_TO_HI_HI = 8;
constexpr int32_t ID_CTT_LO_TO_LO_LO = 9;
constexpr int32_t ID_CTT_LO_TO_NORMAL = 10;
constexpr int32_t ID_CTT_LO_TO_HI = 11;
constexpr int32_t ID_CTT_LO_TO_HI_HI = 12;
constexpr int32_t ID_CTT_HI_TO_LO_LO = 13;
constexpr int32_t ID_CTT_HI_TO_LO = 14;
constexpr int32_t ID_CTT_HI_TO_NORMAL = 15;
constexpr int32_t ID_CTT_HI_TO_HI_HI = 16;
constexpr int32_t ID_CTT_HI_HI_TO_LO_LO = 17;
constexpr int32_t ID_CTT_HI_HI_TO_LO = 18;
constexpr int32_t ID_CTT_HI_HI_TO_NORMAL = 19;
constexpr int32_t ID_CTT_HI_HI_TO_HI = 20;
// From here on the codes are not moves between two of the five states, so the division by four
// must not be used above 20: for 21 it would give a sixth starting state.
constexpr int32_t ID_CTT_DB_LO = 21;
constexpr int32_t ID_CTT_DB_HI = 22;
constexpr int32_t ID_CTT_PERIODIC = 23;
constexpr int32_t ID_CTT_MANUAL = 24;
constexpr int32_t ID_CTT_INT_CROSS_TRIG = 25;
constexpr int32_t ID_CTT_EXT_CROSS_TRIG = 26;
constexpr int32_t ID_CTT_MODULE = 27;
constexpr int32_t ID_CTT_RATE = 28;

// Values of tagSettingPhysicalConnection.
constexpr int32_t ID_SINGLE_PHASE = 1;
// These names have no common prefix and can be mistaken for the ID_PHASE_ values. ID_SINGLE_PHASE
// is 1, the same number as ID_PHASE_AN, but it describes how the meter is wired and not which
// phase a channel measures.
constexpr int32_t ID_2ELEMENT_DELTA = 2;
constexpr int32_t ID_2_5ELEMENT_WYE = 3;
constexpr int32_t ID_3ELMENT_WYE = 4;
constexpr int32_t ID_3ELEMENT_DELTA = 5;
constexpr int32_t ID_SPLIT_PHASE = 6;
constexpr int32_t ID_2ELEMENT_2PHASE = 7;

// Physical type codes of element values.
constexpr int32_t ID_PHYS_TYPE_BOOLEAN1 = 1;
constexpr int32_t ID_PHYS_TYPE_BOOLEAN2 = 2;
// The digit at the end of a type name is its size in bytes, not its code: this four-byte boolean
// has code 3. A reader needs the size to step through a vector, so the two must not be confused.
constexpr int32_t ID_PHYS_TYPE_BOOLEAN4 = 3;
constexpr int32_t ID_PHYS_TYPE_CHAR1 = 10;
constexpr int32_t ID_PHYS_TYPE_CHAR2 = 11;
constexpr int32_t ID_PHYS_TYPE_INTEGER1 = 20;
constexpr int32_t ID_PHYS_TYPE_INTEGER2 = 21;
constexpr int32_t ID_PHYS_TYPE_INTEGER4 = 22;
// The tens digit gives the kind of value. An unsigned type has the code of the signed type of the
// same size plus 10, for example 22 and 32 for four bytes.
constexpr int32_t ID_PHYS_TYPE_UNS_INTEGER1 = 30;
constexpr int32_t ID_PHYS_TYPE_UNS_INTEGER2 = 31;
constexpr int32_t ID_PHYS_TYPE_UNS_INTEGER4 = 32;
constexpr int32_t ID_PHYS_TYPE_REAL4 = 40;
constexpr int32_t ID_PHYS_TYPE_REAL8 = 41;
// A complex value is two reals one after the other, so this one is two REAL4 parts in 8 bytes and
// COMPLEX16 is two REAL8 parts in 16. Reading it as a REAL8 would have the right size but a
// meaningless value.
constexpr int32_t ID_PHYS_TYPE_COMPLEX8 = 42;
constexpr int32_t ID_PHYS_TYPE_COMPLEX16 = 43;
// Neither this name nor ID_PHYS_TYPE_GUID ends in a size. A PQDIF timestamp takes 12 bytes, a
// four-byte day count and an eight-byte real for the seconds of the day, and a GUID takes 16. A
// size lookup must treat these two separately.
constexpr int32_t ID_PHYS_TYPE_TIMESTAMPPQDIF = 50;
// A type code added here must also go into kPhysicalTypeCodes below, at its place in ascending
// order, because nothing links the constants to the array and a forgotten entry still compiles.
constexpr int32_t ID_PHYS_TYPE_GUID = 60;

// Every physical type code the format defines, in ascending order.
constexpr int32_t kPhysicalTypeCodes[] = {
    ID_PHYS_TYPE_BOOLEAN1,     ID_PHYS_TYPE_BOOLEAN2,
    ID_PHYS_TYPE_BOOLEAN4,     ID_PHYS_TYPE_CHAR1,
    ID_PHYS_TYPE_CHAR2,        ID_PHYS_TYPE_INTEGER1,
    ID_PHYS_TYPE_INTEGER2,     ID_PHYS_TYPE_INTEGER4,
    ID_PHYS_TYPE_UNS_INTEGER1, ID_PHYS_TYPE_UNS_INTEGER2,
    ID_PHYS_TYPE_UNS_INTEGER4, ID_PHYS_TYPE_REAL4,
    ID_PHYS_TYPE_REAL8,        ID_PHYS_TYPE_COMPLEX8,
    ID_PHYS_TYPE_COMPLEX16,    ID_PHYS_TYPE_TIMESTAMPPQDIF,
    ID_PHYS_TYPE_GUID,
};

// Element types of the body encoding.
constexpr int kElementCollection = 1;
// A scalar holds one value of a physical type, whereas a collection holds further elements and has
// no physical type of its own. The element type must therefore be checked before the physical type
// is used.
constexpr int kElementScalar = 2;
// A vector stores a count in front of its values, so its size is known only after the count has
// been read. Code 3 is also ID_PHYS_TYPE_BOOLEAN4, so the element type and the physical type must
// be kept in separate variables.
constexpr int kElementVector = 3;

}  // namespace corvalt

#endif  // CORVALT_TAGS_TAG_IDS_H_
