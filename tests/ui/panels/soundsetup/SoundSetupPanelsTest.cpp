// The "Portamento" and "Other" pages on a detached panel context (T4): per
// control the user value -> written value (the switch's middle values, the
// time's offset, the octave ids, the plain numbers) and device value ->
// shown state without a write (the switch's read threshold, combos without a
// matching item), the fade timer running only while the page is visible, no
// menu and no double-click default, and the layout.
#include "../PanelTestSupport.h"
#include "../modulation/MenuTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/soundsetup/OtherPanel.h"
#include "ui/panels/soundsetup/PortamentoPanel.h"

using namespace paneltest;
using R = juce::Rectangle<int>;

namespace
{
// The page type is a parameter, so both pages share one setup. The constructor sizes the page,
// polls once and then empties the recorder, so that a test's write list starts empty whatever the
// setup produced. The context comes from the base class, so it is built before the page that
// refers to it and destroyed after it.
template <typename Page>
class SoundSetupTest : public PanelTest
{
protected:
    SoundSetupTest() : PanelTest (3)
    {
        page.setBounds (0, 0, 632, 90);
        poll();
        recorder.clear();
    }

    // The value enters on the recorder's device side and the poll carries it to the page, so a
    // test can check the controls straight afterwards.
    void showDevice (const juce::Identifier& id, int value)
    {
        recorder.showFromDevice (id, value);
        poll();
    }

    // The synchronous notification runs the change handlers before this returns, so the write can
    // be read at once. A JUCE combo box sends nothing for the item it already shows, so a case has
    // to choose a different one.
    void choose (juce::ComboBox& combo, int itemId) { combo.setSelectedId (itemId, juce::sendNotificationSync); }

    Page page { context, 3 };
};

using PortamentoTest = SoundSetupTest<PortamentoPanel>;
using OtherTest = SoundSetupTest<OtherPanel>;
using P = PortamentoPanel;
using O = OtherPanel;

// The cases run in order on one page, and some depend on the one before: the second click on the
// lead switch turns off what the first turned on. Moving a case can change what its neighbour
// should write.
TEST_F (PortamentoTest, UserValuesAreWrittenInTheirForms)
{
    // Known off states for the three switches, so that the first click on each turns it on.
    showDevice (Sound_Portamento_Enabled, 0x3f00);
    showDevice (Sound_Portamento_Type, 0);
    showDevice (Sound_Portamento_Gating, 0);
    struct Case
    {
        std::function<void()> edit;
        Write expected;
    };
    // The time knob counts from 1 and is written as its count less one in the high byte: 128 gives
    // 127 << 8 = 0x7f00, and 1 gives 0. Combo ids also start at 1, because JUCE keeps 0 for
    // "nothing selected", so item 2 writes 1. The legato switch writes 2 or 0.
    const Case cases[] = {
        { [&] { edit::click (*page.getLeadSwitch()); }, { Sound_Portamento_Enabled, 0x4000 } },
        { [&] { edit::click (*page.getLeadSwitch()); }, { Sound_Portamento_Enabled, 0x3f00 } },
        { [&] { page.getKnob (P::time)->setValue (1, juce::sendNotificationSync); }, { Sound_Portamento_Time, 0 } },
        { [&] { page.getKnob (P::time)->setValue (128, juce::sendNotificationSync); },
          { Sound_Portamento_Time, 0x7f00 } },
        { [&] { page.getKnob (P::amount)->setValue (55, juce::sendNotificationSync); },
          { Sound_Portamento_Amount, 55 } },
        { [&] { edit::click (*page.getToggle (P::legatoOnly)); }, { Sound_Portamento_Type, 2 } },
        { [&] { edit::click (*page.getToggle (P::legatoOnly)); }, { Sound_Portamento_Type, 0 } },
        { [&] { choose (*page.getCombo (P::style), 2); }, { Sound_Portamento_Style, 1 } },
        { [&] { choose (*page.getCombo (P::slope), 2); }, { Sound_Portamento_Slope, 1 } },
        { [&] { choose (*page.getCombo (P::slope), 1); }, { Sound_Portamento_Slope, 0 } },
        { [&] { edit::click (*page.getToggle (P::gating)); }, { Sound_Portamento_Gating, 1 } },
        { [&] { edit::click (*page.getToggle (P::gating)); }, { Sound_Portamento_Gating, 0 } },
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so comparing the whole list fails on an extra write as well as on
        // a wrong one.
        recorder.clear();
        c.edit();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { c.expected })) << c.expected.id.toString();
    }
    EXPECT_EQ (page.getCombo (P::style)->getText(), "Glissando");
    // The edit in the fifth case lit this knob, and it must still be at full level here.
    EXPECT_EQ (page.getKnob (P::amount)->highlightLevel, 1.0f);
}

// The recorder is not cleared between the cases, so the empty list at the end covers each value
// shown here, the one past the items included.
TEST_F (PortamentoTest, DeviceValuesShowWithoutAWrite)
{
    struct Case
    {
        juce::Identifier id;
        int value;
        // A double holds toggle states, knob values and combo ids alike, so one table serves them:
        // a lit toggle compares as 1, a dark one as 0.
        std::function<double()> shown;
        double expected;
    };
    // The lead switch lights above 0x3f00, so 0x3f01 counts as on although the page itself writes
    // 0x4000. The dark case stands between two lit ones, so the switch has to change each time.
    // Time 0x0100 shows as 2, its high byte plus one. Type 1 leaves the legato switch dark, while
    // 2 lights it.
    const Case cases[] = {
        { Sound_Portamento_Enabled, 0x3f01, [&] { return page.getLeadSwitch()->getToggleState(); }, 1 },
        { Sound_Portamento_Enabled, 0x3f00, [&] { return page.getLeadSwitch()->getToggleState(); }, 0 },
        { Sound_Portamento_Enabled, 0x4000, [&] { return page.getLeadSwitch()->getToggleState(); }, 1 },
        { Sound_Portamento_Time, 0x0100, [&] { return page.getKnob (P::time)->getValue(); }, 2 },
        { Sound_Portamento_Time, 0x7f00, [&] { return page.getKnob (P::time)->getValue(); }, 128 },
        { Sound_Portamento_Amount, 77, [&] { return page.getKnob (P::amount)->getValue(); }, 77 },
        { Sound_Portamento_Type, 1, [&] { return page.getToggle (P::legatoOnly)->getToggleState(); }, 0 },
        { Sound_Portamento_Type, 2, [&] { return page.getToggle (P::legatoOnly)->getToggleState(); }, 1 },
        { Sound_Portamento_Slope, 1, [&] { return page.getCombo (P::slope)->getSelectedId(); }, 2 },
        { Sound_Portamento_Style, 0, [&] { return page.getCombo (P::style)->getSelectedId(); }, 1 },
        { Sound_Portamento_Gating, 1, [&] { return page.getToggle (P::gating)->getToggleState(); }, 1 },
        { Sound_Portamento_Gating, 0, [&] { return page.getToggle (P::gating)->getToggleState(); }, 0 },
    };
    for (const auto& c : cases)
    {
        showDevice (c.id, c.value);
        EXPECT_EQ (c.shown(), c.expected) << c.id.toString() << " = " << c.value;
    }
    // A value past the items: no selection, nothing written.
    page.setValueFromDevice (Sound_Portamento_Style, 5);
    // Value 5 would need item id 6, which the box does not have, so JUCE reports id 0.
    EXPECT_EQ (page.getCombo (P::style)->getSelectedId(), 0);
    EXPECT_EQ (page.getCombo (P::style)->getText(), "");
    // Queued messages run first, so that a write sent late would be in the list too.
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (OtherTest, UserValuesAreWrittenAsPlainNumbers)
{
    // Starting from 2, legato on must give 3 and legato off must give 2 again, not 1 and 0: the
    // rest of the play mode is kept.
    showDevice (Sound_PlayMode, 2);
    struct Case
    {
        std::function<void()> edit;
        Write expected;
    };
    // An octave item's id is its semitones plus 61, which keeps the lowest, -60, at id 1: -24 is
    // id 37 and 60 is id 121. Choosing 121 before 61 makes the return to 0 a real change. Velocity
    // and priority ids are the value plus one.
    const Case cases[] = {
        { [&] { page.getKnob (O::pitchBend)->setValue (24, juce::sendNotificationSync); },
          { Sound_PitchBendDepth, 24 } },
        { [&] { choose (*page.getCombo (O::octave), 37); }, { Sound_Transpose, -24 } },
        { [&] { choose (*page.getCombo (O::octave), 121); }, { Sound_Transpose, 60 } },
        { [&] { choose (*page.getCombo (O::octave), 61); }, { Sound_Transpose, 0 } },
        { [&] { choose (*page.getCombo (O::velocity), 4); }, { Sound_VelocityVolMode, 3 } },
        { [&] { choose (*page.getCombo (O::priority), 3); }, { Sound_MonoNotePriority, 2 } },
        { [&] { choose (*page.getCombo (O::priority), 1); }, { Sound_MonoNotePriority, 0 } },
        { [&] { edit::click (*page.getToggle (O::legato)); }, { Sound_PlayMode, 3 } },
        { [&] { edit::click (*page.getToggle (O::legato)); }, { Sound_PlayMode, 2 } },
        { [&] { page.getKnob (O::keyTracking)->setValue (100, juce::sendNotificationSync); },
          { Sound_FilterKeyTracking, 100 } },
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        c.edit();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { c.expected })) << c.expected.id.toString();
    }
}

TEST_F (OtherTest, DeviceValuesShowWithoutAWrite)
{
    struct Case
    {
        juce::Identifier id;
        int value;
        std::function<juce::String()> shown;
        juce::String expected;
    };
    // Twelve semitones make one octave, so 12 shows "1" and -60 shows "-5". A transpose of 5 would
    // need id 66, which has no item, and it follows a case with a selection, so the box has to
    // give that up.
    const Case cases[] = {
        { Sound_Transpose, 12, [&] { return page.getCombo (O::octave)->getText(); }, "1" },
        { Sound_Transpose, 0, [&] { return page.getCombo (O::octave)->getText(); }, "0 " },
        { Sound_Transpose, -60, [&] { return page.getCombo (O::octave)->getText(); }, "-5" },
        { Sound_Transpose, 5, [&] { return page.getCombo (O::octave)->getText(); }, "" },
        { Sound_VelocityVolMode, 0, [&] { return page.getCombo (O::velocity)->getText(); }, "Off" },
        { Sound_MonoNotePriority, 2, [&] { return page.getCombo (O::priority)->getText(); }, "High" },
        { Sound_PlayMode, 3, [&] { return juce::String ((int) page.getToggle (O::legato)->getToggleState()); }, "1" },
        { Sound_PlayMode, 0, [&] { return juce::String ((int) page.getToggle (O::legato)->getToggleState()); }, "0" },
        { Sound_PitchBendDepth, 12, [&] { return juce::String (page.getKnob (O::pitchBend)->getValue()); }, "12" },
        { Sound_FilterKeyTracking, 64, [&] { return juce::String (page.getKnob (O::keyTracking)->getValue()); }, "64" },
    };
    for (const auto& c : cases)
    {
        showDevice (c.id, c.value);
        EXPECT_EQ (c.shown(), c.expected) << c.id.toString() << " = " << c.value;
    }
    // The later cases leave the octave box alone, so it is still as the transpose of 5 left it.
    EXPECT_EQ (page.getCombo (O::octave)->getSelectedId(), 0) << "5 semitones is no octave";
    page.setValueFromDevice (Sound_MonoNotePriority, 7);
    EXPECT_EQ (page.getCombo (O::priority)->getSelectedId(), 0);
    // This is the placeholder a JUCE combo box draws while its selected id is 0.
    EXPECT_EQ (page.getCombo (O::priority)->getTextWhenNothingSelected(), "N/A");
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (OtherTest, StartSelectionsAndUntranslatedCaptions)
{
    // A second page that gets no value from this test, so its selections are the ones it comes up
    // with.
    OtherPanel fresh (context, 3);
    EXPECT_EQ (fresh.getCombo (O::octave)->getText(), "0 ") << "the octave item keeps its trailing space";
    EXPECT_EQ (fresh.getCombo (O::velocity)->getText(), "Linear");
    EXPECT_EQ (fresh.getCaption (O::keyTracking).getText(), "Filter KeyTrack");
    EXPECT_EQ (fresh.hue, 14);
}

// Both pages: the fade runs only while the page is visible; a change made
// while it is hidden stays lit until the page is shown, then fades.
TEST_F (OtherTest, TheFadeRunsOnlyWhileThePageIsVisible)
{
    page.setVisible (false);
    EXPECT_FALSE (page.isFading());
    showDevice (Sound_PitchBendDepth, 30);
    auto& knob = *page.getKnob (O::pitchBend);
    EXPECT_EQ (knob.highlightLevel, 1.0f) << "a hidden change lights the knob";
    // Real time passes here, so a fade that ran while hidden would have lowered the level before
    // the next check.
    fhtest::pumpFor (std::chrono::milliseconds (200));
    EXPECT_EQ (knob.highlightLevel, 1.0f) << "and it stays lit while hidden";

    page.setVisible (true);
    EXPECT_TRUE (page.isFading());
    // The fade ends at a level below zero, not at zero. Ten seconds is only the limit; the wait
    // stops as soon as the condition holds.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return knob.highlightLevel < 0.0f; }, std::chrono::seconds (10)))
        << "shown, it fades out";
    page.setVisible (false);
    EXPECT_FALSE (page.isFading());
}

// Here the page is shown before it is hidden, so hiding has to stop a fade that is already
// running.
TEST_F (PortamentoTest, TheFadeRunsOnlyWhileThePageIsVisible)
{
    page.setVisible (true);
    EXPECT_TRUE (page.isFading());
    page.setVisible (false);
    EXPECT_FALSE (page.isFading());
    showDevice (Sound_Portamento_Amount, 40);
    EXPECT_EQ (page.getKnob (P::amount)->highlightLevel, 1.0f);
    page.setVisible (true);
    EXPECT_TRUE (
        fhtest::pumpUntil ([&] { return page.getKnob (P::amount)->highlightLevel < 0.0f; }, std::chrono::seconds (10)));
}

TEST_F (PortamentoTest, NoMenuAndNoDoubleClickDefault)
{
    ShownWindow window;
    window.setSize (632, 90);
    window.addAndMakeVisible (page);
    // It has to be in place before the clicks, since its list is what tells whether one of them
    // opened a menu.
    menutest::ScopedModalStep step;
    // The getters return different pointer types, and a braced list in a range for needs a single
    // one, hence the casts.
    for (juce::Component* c : { static_cast<juce::Component*> (page.getKnob (P::time)),
                                static_cast<juce::Component*> (page.getCombo (P::style)),
                                static_cast<juce::Component*> (page.getToggle (P::gating)),
                                static_cast<juce::Component*> (page.getLeadSwitch()) })
        edit::clickThroughPeer (window, window.getLocalPoint (c, c->getLocalBounds().getCentre()), edit::right);
    EXPECT_TRUE (step.shown.empty());
    // The page belongs to the fixture and outlives this local window, so it is taken out again.
    window.removeChildComponent (&page);

    auto& amount = *page.getKnob (P::amount);
    // Moved off the default without a notification, so the double click has a change to make and
    // this line adds no write of its own.
    amount.setValue (50, juce::dontSendNotification);
    recorder.clear();
    edit::doubleClick (amount);
    EXPECT_EQ (amount.getValue(), 0.0) << "the family's return value";
    auto& time = *page.getKnob (P::time);
    time.setValue (50, juce::dontSendNotification);
    edit::doubleClick (time);
    EXPECT_EQ (time.getValue(), 1.0) << "0 limited by the time's range";
    // The list was not cleared between the two double clicks, so it holds both in order. The
    // time's 1 is written as 0 by its offset.
    EXPECT_EQ (recorder.writes(),
               (std::vector<Write> { { Sound_Portamento_Amount, 0 }, { Sound_Portamento_Time, 0 } }));
}

TEST_F (PortamentoTest, LayoutFollowsTheRules)
{
    // 632 x 90: w 600, h 58, captions 16 high, knobs 32 high.
    EXPECT_EQ (page.getLeadSwitch()->getBounds(), R (16, 35, 120, 20));
    EXPECT_EQ (page.getCaption (P::time).getBounds(), R (152, 16, 50, 16));
    EXPECT_EQ (page.getKnob (P::time)->getBounds(), R (152, 32, 50, 32));
    // At y 40 and 16 high the toggle is centred on 48, the middle of the knobs, which run from 32
    // to 64.
    EXPECT_EQ (page.getToggle (P::legatoOnly)->getBounds(), R (290, 40, 24, 16));
    EXPECT_EQ (page.getCombo (P::style)->getBounds(), R (356, 32, 100, 29));
    EXPECT_EQ (page.getCombo (P::slope)->getBounds(), R (464, 32, 100, 29));
    EXPECT_EQ (page.getCaption (P::gating).getBounds(), R (576, 16, 40, 16));
    // Centred under its caption: 584 + 12 and 576 + 20 are both 596. The caption ends at 616,
    // which leaves a margin of 16.
    EXPECT_EQ (page.getToggle (P::gating)->getBounds(), R (584, 40, 24, 16));
}

// The row fills the width between margins of 16: the first knob starts at 16 and the last ends at
// 526 + 90 = 616. The octave and velocity boxes stand 8 apart, 110 + 100 + 8 = 218.
TEST_F (OtherTest, LayoutFollowsTheRules)
{
    EXPECT_EQ (page.getKnob (O::pitchBend)->getBounds(), R (16, 32, 90, 32));
    EXPECT_EQ (page.getCombo (O::octave)->getBounds(), R (110, 32, 100, 29));
    EXPECT_EQ (page.getCombo (O::velocity)->getBounds(), R (218, 32, 100, 29));
    EXPECT_EQ (page.getToggle (O::legato)->getBounds(), R (350, 40, 24, 16));
    EXPECT_EQ (page.getCombo (O::priority)->getBounds(), R (406, 32, 100, 29));
    EXPECT_EQ (page.getKnob (O::keyTracking)->getBounds(), R (526, 32, 90, 32));
}
}   // namespace
