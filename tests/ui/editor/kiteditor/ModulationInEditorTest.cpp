// T1's MIDI-source pages in the real editor against the emulator's virtual
// Kolvane: a destination picked from a box's menu through the editor's window
// reaches the device's sound as that target, each page in its own source; a
// destination or a machine changed at the device shows in the box without
// anything going back.
#include "../EditorTestSupport.h"

#include "model/DestinationLookup.h"
#include "model/storage/StorageIndexTables.h"
#include "model/tables/IdentifierLists.h"
#include "model/tables/MachineTables.h"
#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/modulation/ModulationTabContent.h"

namespace editortest
{
namespace
{
    using fhemu::VirtualProject;

    constexpr int t1 = 0;
    constexpr int sdBasic = 1;
    constexpr int filterFrequencyIndex = 28;
    constexpr int ampVolumeIndex = 48;
    constexpr int lfo2DepthIndex = 16;

    // The device's sources in the order of its setup record.
    enum Source
    {
        velocity = 0,
        pitchBend = 1,
        modWheel = 2,
        breath = 3,
        aftertouch = 4
    };

    // The byte a sound setup record stores for a destination index.
    int byteOf (int destinationIndex)
    {
        return Vantu::indexTables::destinationOf (Vantu::indexTables::sound, destinationIndex);
    }

    class ModulationInEditor : public EditorTest
    {
    protected:
        void SetUp() override
        {
            h = &make (standalone);
            kit = &dynamic_cast<VantuKitSoundEditor&> (
                h->content().getSection (MainContentComponent::kitEditorSection));
            h->tick();
            h->click (*kit->getTabs().getTabbedButtonBar().getTabButton (t1));
            h->pumpFor (50ms);
            ASSERT_NE (kit->getTrackTab (t1), nullptr);
        }

        Vantu::Sound& sound() { return *h->processor().getKit().getSound (t1); }

        // Shows the page through its tab button and returns it.
        ModulationTabContent& showPage (const juce::String& title)
        {
            auto& section = kit->getTrackTab (t1)->getModulationSection();
            ModulationTabContent* page = nullptr;
            for (int i = 0; i < section.getButtons().buttons.size(); ++i)
                if (auto* button = section.getButtons().buttons[i]; button->getButtonText() == title)
                {
                    h->click (*button);
                    page = dynamic_cast<ModulationTabContent*> (section.getPages()[(size_t) i].get());
                }
            h->pumpFor (50ms);
            h->tick();
            if (page == nullptr)
                throw std::runtime_error ("no page " + title.toStdString());
            return *page;
        }

        int destinationAtDevice (Source source, int slot)
        {
            return h->project().getSound (t1).setup.modulation[source][slot].destination;
        }

        int depthAtDevice (Source source, int slot)
        {
            return h->project().getSound (t1).setup.modulation[source][slot].depth;
        }

        // The sound setup records of T1 the device received since the mark.
        size_t setupWritesSince (size_t mark)
        {
            size_t count = 0;
            for (const auto& w : h->writesSince (mark))
                if (w.header.subType == VirtualProject::soundSetup && w.payload.size() >= 2
                    && fhemu::wire::get16 (&w.payload[0]) == t1)
                    ++count;
            return count;
        }

        // Waits until no device value of the identifier holds back the program's writes.
        void waitForEchoHold (const juce::Identifier& id)
        {
            ASSERT_TRUE (h->pumpUntil ([&] { return ! sound().isEchoHeld (id); })) << id.toString();
        }

        fhtest::EditorHarness* h = nullptr;
        VantuKitSoundEditor* kit = nullptr;
    };

    // Each page writes its own source: a pick through the box's menu arrives
    // at the device as one sound setup record with the target in that slot.
    TEST_F (ModulationInEditor, APickFromABoxsMenuReachesTheDeviceInItsSourceAndSlot)
    {
        int machineType = -1;
        ASSERT_TRUE (sound().getValue (Sound_MachineType, machineType));
        const auto machineTarget = getMachineIdList (machineType).at (0);
        const int machineIndex = *DestinationLookup::destinationIndexOf (sound(), machineTarget);
        const auto machineTitle = machineNames[(size_t) machineType];

        struct Case
        {
            const char* page;
            Source source;
            int slot;
            juce::StringArray menuPath;
            int index;
        };
        const std::vector<Case> cases {
            { "PITCH BEND", pitchBend, 0, { "Filter", "Filter Frequency" }, filterFrequencyIndex },
            { "VELOCITY", velocity, 1, { "Amp", "Amp Volume" }, ampVolumeIndex },
            { "MOD WHEEL", modWheel, 2, { "Lfo2", "LFO2 Depth" }, lfo2DepthIndex },
            { "BREATH", breath, 3, { machineTitle, sound().getParameterName (machineTarget) }, machineIndex },
            { "AFTERTOUCH", aftertouch, 0, { "None" }, 0 },
        };

        // The aftertouch slot starts on a target, so that "None" changes it.
        ASSERT_TRUE (
            h->announce (h->project().setModulationDestination (t1, aftertouch, 0, byteOf (filterFrequencyIndex))));
        ASSERT_TRUE (h->pumpUntil ([&] {
            h->tick();
            int v = 0;
            return sound().getValue (Vantu::Sound::aftertouchDestinationId (0), v) && v == filterFrequencyIndex * 256;
        }));

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.page);
            auto& page = showPage (c.page);
            auto& box = page.getDestinationBox (c.slot);
            ASSERT_TRUE (fhtest::EditorHarness::isShowing (box));
            waitForEchoHold (box.getDestinationId());
            ASSERT_NE (destinationAtDevice (c.source, c.slot), byteOf (c.index));

            const auto mark = h->markWrites();
            h->pickFromNextSubMenu (c.menuPath);
            h->click (box.getComboBox());
            ASSERT_TRUE (h->pumpUntil ([&] { return h->menuPickDone() && ! h->isMenuOpen(); }));

            EXPECT_TRUE (h->pumpUntil ([&] {
                return Vantu::indexTables::slotOf (Vantu::indexTables::sound, destinationAtDevice (c.source, c.slot))
                    == c.index;
            }));
            h->pumpFor (200ms);
            h->tick();
            EXPECT_EQ (setupWritesSince (mark), 1u);
            EXPECT_EQ (box.getComboBox().getSelectedId(), c.index + 1);
            EXPECT_EQ (box.getComboBox().getText(), c.menuPath[c.menuPath.size() - 1]);
        }
    }

    // A destination set at the device selects its item; a machine change at
    // the device renames a machine target. Nothing goes back.
    TEST_F (ModulationInEditor, DestinationAndMachineChangedAtTheDeviceShowWithoutAWriteBack)
    {
        auto& box = showPage ("BREATH").getDestinationBox (2);
        const auto mark = h->markWrites();

        ASSERT_TRUE (h->announce (h->project().setModulationDestination (t1, breath, 2, byteOf (19))));
        ASSERT_TRUE (h->pumpUntil ([&] {
            h->tick();
            return box.getComboBox().getSelectedId() == 20;
        }));
        int machineType = -1;
        sound().getValue (Sound_MachineType, machineType);
        EXPECT_EQ (box.getComboBox().getText(),
                   sound().getParameterName (DestinationLookup::findMachineParameter (sound(), machineType, 19)));

        ASSERT_NE (machineType, sdBasic);
        ASSERT_TRUE (h->announce (h->project().setMachineType (t1, sdBasic)));
        EXPECT_TRUE (h->pumpUntil ([&] {
            h->tick();
            return box.getComboBox().getText() == "SDBA Inharmonicity";
        })) << box.getComboBox().getText();

        h->pumpFor (300ms);
        h->tick();
        EXPECT_EQ (setupWritesSince (mark), 0u) << "a device value is never written back";
        EXPECT_EQ (destinationAtDevice (breath, 2), byteOf (19));
    }

    // A depth typed into a knob of each page reaches the device's slot of that
    // page's source as the value written.
    TEST_F (ModulationInEditor, TypedDepthsReachTheDeviceInTheirSourceAndSlot)
    {
        struct Case
        {
            const char* page;
            Source source;
            int slot;
            const char* typed;
            int value;
        };
        const std::vector<Case> cases {
            { "PITCH BEND", pitchBend, 1, "3", 770 },   // the knob's typed value adds 1/100 of a step
            { "VELOCITY", velocity, 3, "-1.5", -384 }, { "MOD WHEEL", modWheel, 0, "127", 32512 },
            { "BREATH", breath, 2, "-128", -32768 },   { "AFTERTOUCH", aftertouch, 2, "-2", -512 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.page);
            auto& knob = showPage (c.page).getDepthKnob (c.slot);
            ASSERT_TRUE (fhtest::EditorHarness::isShowing (knob));
            waitForEchoHold (Vantu::Sound::modulationDepthId (c.source, c.slot));
            knob.getOwnLabel().setText (c.typed, juce::sendNotificationSync);
            EXPECT_TRUE (h->pumpUntil ([&] { return depthAtDevice (c.source, c.slot) == c.value; }))
                << depthAtDevice (c.source, c.slot);
        }
    }
}   // namespace
}   // namespace editortest
