#pragma once

// Checks the two amp panels' tests share on their common envelope row.
#include "../PanelTestSupport.h"

#include "ui/panels/amp/AmpEnvelopeRow.h"

#include <functional>

namespace amptest
{
// "Note" (hold) and "Inf" (decay): a time endless from the start is switched
// off to 126; a finite time is switched to endless (127) and back to the time
// held before, the box disabled while endless and its bar full.
inline void expectNoteAndInfReturnToTheTimeHeldBefore (
    AmpEnvelopeRow& row, paneltest::WriteRecorder& recorder,
    const std::function<void (const juce::Identifier&, int)>& showDevice, const juce::Identifier& holdId,
    const juce::Identifier& decayId)
{
    using paneltest::Write;
    using Row = AmpEnvelopeRow;
    struct Case
    {
        Row::Field field;
        juce::Identifier id;
        LabeledOnOffButton* toggle;
    };
    for (const auto& c :
         { Case { Row::hold, holdId, &row.getHoldToggle() }, Case { Row::decay, decayId, &row.getDecayToggle() } })
    {
        showDevice (c.id, 0x7F00);   // endless from the start
        recorder.clear();
        paneltest::edit::click (*c.toggle);
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { c.id, 126 << 8 } }))
            << c.id.toString() << ": 126 is kept at first";
        EXPECT_TRUE (row.getBox (c.field).isEnabled());

        showDevice (c.id, 40 << 8);
        recorder.clear();
        paneltest::edit::click (*c.toggle);
        EXPECT_FALSE (row.getBox (c.field).isEnabled());
        EXPECT_EQ (row.getBar (c.field).getValue(), 127.0);
        paneltest::edit::click (*c.toggle);
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { c.id, 0x7F00 }, { c.id, 40 << 8 } })) << c.id.toString();
        EXPECT_EQ (row.getBox (c.field).getValue(), 40.0);
        EXPECT_EQ (row.getTimeState (c.field).value, 40);
    }
}
}   // namespace amptest
