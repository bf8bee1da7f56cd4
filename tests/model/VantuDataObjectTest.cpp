/*
 * Registers parameters with a data object by table row, with a range given in place, plain and as
 * text, then checks what can be read back: values, descriptions, names, order and host parameters.
 * The fixture's constructor fills one object and the tests expect exactly that set, so a
 * registration added, dropped or moved there changes the counts and first matches below. Several
 * parameters share a row, so a row number alone doesn't identify one; the track tells them apart.
 */
#include "RecordingDataObject.h"
#include "TestProcessor.h"

#include "model/tables/ParameterIds.h"
#include "processor/HostParameterCreation.h"
#include "processor/MachineParameter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier registrationMaskId ("RegistrationTest_Mask");
const juce::Identifier otherRangedId ("RegistrationTest_Other");
const juce::Identifier registrationPlainId ("RegistrationTest_Plain");

// The position is the track number, 0 to 12, with the Fx level last. Taking addresses copies no
// identifier, so the array doesn't depend on the identifiers having been constructed before it.
const std::array<const juce::Identifier*, 13> kitTrackLevels {
    &Kit_TrackLevel1,  &Kit_TrackLevel2,  &Kit_TrackLevel3,  &Kit_TrackLevel4, &Kit_TrackLevel5,
    &Kit_TrackLevel6,  &Kit_TrackLevel7,  &Kit_TrackLevel8,  &Kit_TrackLevel9, &Kit_TrackLevel10,
    &Kit_TrackLevel11, &Kit_TrackLevel12, &Kit_TrackLevelFx,
};

constexpr int trackLevelRow = 10;

// A kit-like object: the thirteen track levels share row 10, one per track.
class RegistrationTest : public fhtest::AppTest
{
protected:
    RegistrationTest()
    {
        // Has to come before otherRangedId, which also gets row -1, for the lookup of that row to
        // find this one.
        object.addParameter (registrationMaskId, -1, { -1, 4095 }, -1, -1, 0);
        for (int track = 0; track < (int) kitTrackLevels.size(); ++track)
            object.addTableParameterByIndex (*kitTrackLevels[(size_t) track], trackLevelRow, true, track, 0);
        // Without a track, which its description shows as -1.
        object.addTableParameterByIndex (FX_DelayTime, 104, true, std::nullopt, 1);
        object.addTableParameterByIndex (Sound_FilterFrequency, 58, false);
        object.addParameter (otherRangedId, 7, { 0, 10 }, -1, -1, 0);
        object.addParameter (registrationPlainId);
        object.addStringParameter (Kit_Name, "NEW KIT");
    }

    const MachineDataObject::ParameterInfo& info (const juce::Identifier& id) const
    {
        const auto* found = object.getParameterInfos().find (id);
        // A fatal assertion of GoogleTest can't be used in a function that returns a value, so
        // this one only records the failure and the code goes on.
        EXPECT_NE (found, nullptr) << id.toString();
        // Static because a reference to it is returned, which has to stay valid after the call.
        static const MachineDataObject::ParameterInfo none;
        return found != nullptr ? *found : none;
    }

    RecordingDataObject object;
};
}   // namespace

TEST_F (RegistrationTest, TableParameterTakesRangeDefaultAndDescriptionFromItsRow)
{
    int value = 0, def = 0, min = 0, max = 0;
    EXPECT_TRUE (object.getValue (FX_DelayTime, value));
    EXPECT_TRUE (object.getDefaultValue (FX_DelayTime, def));
    EXPECT_TRUE (object.getRange (FX_DelayTime, min, max));
    // No test step has written the parameter yet, so its value is still its default.
    EXPECT_EQ (value, 5888);
    EXPECT_EQ (def, 5888);
    EXPECT_EQ (min, 0);
    EXPECT_EQ (max, 32512);

    const auto& delay = info (FX_DelayTime);
    EXPECT_EQ (delay.id, FX_DelayTime);
    EXPECT_EQ (delay.tableIndex, 104);
    EXPECT_EQ (delay.slot, 17);
    EXPECT_EQ (delay.objectId, 100);
    EXPECT_EQ (delay.track, -1);
    EXPECT_TRUE (delay.isHostParameter);
    EXPECT_EQ (delay.hostParameterGroup, std::optional<int> (1));

    const auto& level = info (Kit_TrackLevel3);
    EXPECT_EQ (level.track, 2);
    EXPECT_EQ (level.objectId, 10);
    EXPECT_EQ (level.hostParameterGroup, std::optional<int> (0));
}

TEST_F (RegistrationTest, RangedPlainAndTextRegistrations)
{
    const auto& mask = info (registrationMaskId);
    EXPECT_EQ (mask.tableIndex, -1);
    EXPECT_EQ (mask.slot, -1);
    EXPECT_EQ (mask.objectId, 0);
    EXPECT_EQ (mask.track, -1);
    EXPECT_FALSE (mask.isHostParameter);
    EXPECT_FALSE (mask.displayName.has_value());
    EXPECT_FALSE (mask.hostParameterGroup.has_value());
    int value = 0, min = 0, max = 0;
    EXPECT_TRUE (object.getValue (registrationMaskId, value));
    EXPECT_EQ (value, -1);
    EXPECT_TRUE (object.getRange (registrationMaskId, min, max));
    EXPECT_EQ (min, -1);
    EXPECT_EQ (max, 4095);

    const auto& plain = info (registrationPlainId);
    EXPECT_EQ (plain.objectId, -1);
    // value still holds -1 from the mask, so reading 0 shows that the call wrote it.
    EXPECT_TRUE (object.getValue (registrationPlainId, value));
    EXPECT_EQ (value, 0);
    EXPECT_FALSE (object.getRanges().contains (registrationPlainId));

    juce::String text;
    EXPECT_TRUE (object.getStringValue (Kit_Name, text));
    EXPECT_EQ (text, "NEW KIT");
    // Texts are kept apart from the numbers: the identifier has a string value but no entry here.
    EXPECT_FALSE (object.getValues().contains (Kit_Name));

    // Every ranged registration uses row -1: the first one keeps it.
    EXPECT_EQ (object.getIdForTableIndex (-1), registrationMaskId);
}

TEST_F (RegistrationTest, DisplayNamesCarryTrackAndSection)
{
    // The track prefix counts from 1: track 2 gives T3, and the Fx level's track 12 gives T13. The
    // mask and the text, registered without a table row, go by their identifiers.
    const std::tuple<const juce::Identifier*, const char*> cases[] = {
        { &FX_DelayTime, "Delay Delay Time" },
        { &Sound_FilterFrequency, "Filter Frequency" },
        { &Kit_TrackLevel1, "T1 Track Level" },
        { &Kit_TrackLevel3, "T3 Track Level" },
        { &Kit_TrackLevelFx, "T13 Track Level" },
        { &registrationMaskId, "RegistrationTest_Mask" },
        { &Kit_Name, "Kit_Name" },
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ (object.getParameterName (*id), name) << id->toString();

    // An empty section adds no space; a track of 0 is T1.
    EXPECT_EQ (Vantu::VantuDataObject::makeDisplayName (getParameterRow (trackLevelRow), std::nullopt), "Track Level");
    // The fixture registers row 58 without a track and gets no prefix; a track of 0 does give one,
    // so 0 must not be treated as "no track".
    EXPECT_EQ (Vantu::VantuDataObject::makeDisplayName (getParameterRow (58), 0), "T1 Filter Frequency");
}

TEST_F (RegistrationTest, FindIdByTableIndexMatchesTrackFirstThenRow)
{
    // Row, track and the identifier expected. For row 10 and track 5 both match. Delay time has no
    // track, so asking for track 3 falls back to its row, and a row without a registration gives a
    // null identifier.
    const std::tuple<int, int, juce::Identifier> cases[] = {
        { trackLevelRow, 5, Kit_TrackLevel6 },
        { trackLevelRow, 0, Kit_TrackLevel1 },
        { trackLevelRow, 12, Kit_TrackLevelFx },
        { trackLevelRow, 40, Kit_TrackLevel1 },   // no such track: the first with the row
        { 104, 3, FX_DelayTime },
        { 58, -1, Sound_FilterFrequency },
        { 300, 0, juce::Identifier() },   // a row nobody registered
    };
    for (const auto& [row, track, expected] : cases)
        EXPECT_EQ (object.findIdByTableIndex (row, track), expected) << row << " " << track;

    // The row map keeps the first identifier registered with a row.
    EXPECT_EQ (object.getIdForTableIndex (trackLevelRow), Kit_TrackLevel1);
    EXPECT_EQ (object.getIdForTableIndex (104), FX_DelayTime);
    EXPECT_EQ (object.getIdForTableIndex (300), juce::Identifier());
}

TEST_F (RegistrationTest, RowOutsideTheTableRegistersRowZero)
{
    RecordingDataObject other;
    const juce::Identifier id ("RegistrationTest_Outside");
    other.addTableParameterByIndex (id, 500, false);
    int min = 1, max = 1;
    EXPECT_TRUE (other.getRange (id, min, max));
    EXPECT_EQ (min, getParameterRow (0).minimum);
    EXPECT_EQ (max, getParameterRow (0).maximum);
    // Registering in other leaves the fixture's object as it was.
    EXPECT_EQ (info (FX_DelayTime).tableIndex, 104);
}

TEST_F (RegistrationTest, HostParametersFollowRegistrationOrderAndGroups)
{
    std::vector<juce::Identifier> group0;
    for (const auto* id : kitTrackLevels)
        group0.push_back (*id);
    EXPECT_EQ (object.getHostParameterIds (0), group0);
    EXPECT_EQ (object.getHostParameterIds (1), (std::vector<juce::Identifier> { FX_DelayTime }));

    const auto order = object.getRegistrationOrder();
    // The mask, 13 levels, delay time, filter frequency, the other ranged one, the plain one and
    // the text: 1 + 13 + 5 = 19. The order covers all kinds, not just host parameters.
    ASSERT_EQ (order.size(), 19u);
    EXPECT_EQ (order.front(), registrationMaskId);
    EXPECT_EQ (order.back(), Kit_Name);

    TestProcessor processor;
    const auto kit = createHostParameters (processor, object, 0, 0, {});
    // The 12 ends up after the @ in the ID of delay time, which has no track; a track level has
    // its own track there, as in 10@5.
    const auto fx = createHostParameters (processor, object, 1, 12, "FX ");
    ASSERT_EQ (kit.size(), 13u);
    ASSERT_EQ (fx.size(), 1u);
    EXPECT_EQ (kit[5]->paramID, "10@5");
    EXPECT_EQ (kit[5]->getName (100), "T6 Track Level");
    EXPECT_EQ (fx[0]->paramID, "100@12");
    // The length of 3 doesn't shorten the name: the whole text comes back, with the prefix passed
    // above.
    EXPECT_EQ (fx[0]->getName (3), "FX Delay Delay Time");
    // The default is given as a share of the range: 25600 of 32512, about 0.787.
    EXPECT_FLOAT_EQ (kit[0]->getDefaultValue(), 25600.0f / 32512.0f);
}

TEST_F (RegistrationTest, RegisteringAnIdentifierTwiceKeepsItsFirstPlace)
{
    object.addTableParameterByIndex (Kit_TrackLevel1, trackLevelRow, true, 0, 0);
    const auto order = object.getRegistrationOrder();
    // A second entry would make this count 2 and, in the next check, group 0 fourteen long.
    EXPECT_EQ (std::count (order.begin(), order.end(), Kit_TrackLevel1), 1);
    EXPECT_EQ (object.getHostParameterIds (0).size(), 13u);
}
