// A track's "Presets" page in the real editor, against the emulator's virtual
// device: the name both ways, the tag line, the library menu's load, "Clear",
// the "Save..." call-out, both saves with their footer messages, and the tags
// both ways without a device value written back.
#include "../../editor/EditorTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/presets/SoundNamePanel.h"
#include "ui/widgets/modal/CustomCallOutBox.h"

namespace editortest
{
namespace
{
    constexpr int track = 2;   // T3: a digital track
    constexpr std::uint8_t soundSetupType = 6;

    class PresetsPage : public EditorTest
    {
    protected:
        void SetUp() override
        {
            h = &make (standalone);
            auto* kit = dynamic_cast<VantuKitSoundEditor*> (
                &h->content().getSection (MainContentComponent::kitEditorSection));
            ASSERT_NE (kit, nullptr);
            h->tick();
            h->click (*kit->getTabs().getTabbedButtonBar().getTabButton (track));
            h->pumpFor (30ms);
            page = h->find<SoundNamePanel> (kit->getTrackTab (track));
            ASSERT_NE (page, nullptr);
            ASSERT_TRUE (fhtest::EditorHarness::isShowing (*page));
            h->tick();
        }

        void TearDown() override
        {
            if (h != nullptr)
                h->closeModalPopups();
        }

        // The transactions of a kind the program sent since the mark.
        std::vector<fhemu::RecordedTransaction> sent (std::size_t mark, std::uint8_t command, int subType = -1)
        {
            std::vector<fhemu::RecordedTransaction> out;
            for (const auto& t : h->writesSince (mark))
                if (t.header.command == command && (subType < 0 || t.header.subType == subType))
                    out.push_back (t);
            return out;
        }

        // Runs the polls until the condition holds.
        bool tickUntil (const std::function<bool()>& condition)
        {
            return h->pumpUntil ([&] {
                h->tick();
                return condition();
            });
        }

        std::vector<juce::String> footerTexts()
        {
            std::vector<juce::String> out;
            for (const auto& n : h->processor().getNotificationManager().getActiveNotifications())
                out.push_back (n->textFunction());
            return out;
        }

        // Text typed into the open name editor, through its input filter. Set without
        // a change message: the display has no keyboard focus, and a label commits
        // a change made while it is not focused.
        void typeText (const juce::String& text)
        {
            auto* editor = page->nameEditor.getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            editor->setText ({}, false);
            editor->setText (editor->getInputFilter()->filterNewText (*editor, text), false);
        }

        // A key typed into the open name editor.
        void typeKey (int keyCode)
        {
            if (auto* editor = page->nameEditor.getCurrentTextEditor())
                editor->keyPressed (juce::KeyPress (keyCode));
            h->pumpFor (50ms);
        }

        juce::String deviceName() { return juce::String (h->project().getSound (track).setup.name); }

        fhtest::EditorHarness* h = nullptr;
        SoundNamePanel* page = nullptr;
    };

    TEST_F (PresetsPage, ShowsTheDeviceNameAndWritesItOnEnterOnly)
    {
        EXPECT_EQ (page->nameEditor.getText(), deviceName());
        ASSERT_TRUE (h->announce (h->project().renameSound (track, "FROM DEVICE")));
        EXPECT_TRUE (tickUntil ([&] { return page->nameEditor.getText() == "FROM DEVICE"; }));

        // ESC: the edit is dropped, nothing is written.
        auto mark = h->markWrites();
        h->click (page->nameEditor);
        ASSERT_NE (page->nameEditor.getCurrentTextEditor(), nullptr);
        typeText ("dropped");
        typeKey (juce::KeyPress::escapeKey);
        h->pumpFor (200ms);
        h->tick();
        EXPECT_TRUE (sent (mark, 0x10, soundSetupType).empty());
        EXPECT_EQ (page->nameEditor.getText(), "FROM DEVICE");
        EXPECT_EQ (deviceName(), "FROM DEVICE");

        // ENTER: the typed name reaches the device upper-cased.
        h->click (page->nameEditor);
        ASSERT_NE (page->nameEditor.getCurrentTextEditor(), nullptr);
        typeText ("my kick");
        typeKey (juce::KeyPress::returnKey);
        EXPECT_TRUE (h->pumpUntil ([&] { return deviceName() == "MY KICK"; }));
        h->tick();
        EXPECT_EQ (page->nameEditor.getText(), "MY KICK");
    }

    TEST_F (PresetsPage, TagsShowAsOneLineAndAClickWritesTheWholeMaskOnce)
    {
        ASSERT_TRUE (h->announce (h->project().setSoundTags (track, 0)));
        EXPECT_TRUE (tickUntil ([&] { return page->tagLine.getText() == "No tags."; }));

        // The device's tags set the buttons and the line; nothing goes back.
        auto mark = h->markWrites();
        ASSERT_TRUE (h->announce (h->project().setSoundTags (track, 0x5u)));
        EXPECT_TRUE (tickUntil ([&] { return page->tagWatcher.tagButtons.tagMask == 0x5u; }));
        EXPECT_EQ (page->tagLine.getText(), tagNamesFromMask (0x5u).joinIntoString (", "));
        EXPECT_TRUE (page->tagWatcher.tagButtons.buttons[2]->getToggleState());
        h->pumpFor (200ms);
        EXPECT_TRUE (sent (mark, 0x10, soundSetupType).empty());

        // A click on a tag of the open save panel writes the mask with it, once.
        h->click (page->saveButton);
        auto* box = h->find<CustomCallOutBox>();
        ASSERT_NE (box, nullptr);
        auto* panel = h->find<TagPanel> (box);
        ASSERT_NE (panel, nullptr);
        h->tick();
        ASSERT_EQ (panel->tagButtons.tagMask, 0x5u);
        mark = h->markWrites();
        h->click (*panel->tagButtons.buttons[31]);
        EXPECT_TRUE (h->pumpUntil ([&] { return h->project().getSound (track).setup.tags == 0x80000005u; }));
        h->pumpFor (200ms);
        EXPECT_EQ (sent (mark, 0x10, soundSetupType).size(), 1u);
    }

    TEST_F (PresetsPage, TheLoadMenuLoadsTheChosenLibrarySoundIntoTheTrack)
    {
        const auto menu = page->buildLoadMenu();
        int bankMenus = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            bankMenus += it.getItem().subMenu != nullptr ? 1 : 0;
        EXPECT_EQ (bankMenus, 8);

        auto mark = h->markWrites();
        page->applyLoadMenuChoice (0);   // dismissed: nothing
        page->applyLoadMenuChoice (5);   // slot 4
        const auto loads = [&] { return sent (mark, 0x43, 32); };
        ASSERT_TRUE (h->pumpUntil ([&] { return loads().size() == 1; }));
        EXPECT_EQ (loads()[0].payload, (fhemu::Bytes { 0, 0, 0, 4, 0, 0, 0, track }));

        // The menu opens under "Load..." with the button lit while it is open.
        h->click (page->loadButton);
        EXPECT_TRUE (h->pumpUntil ([&] { return h->isMenuOpen(); }));
        EXPECT_TRUE (page->loadButton.getToggleState());
        EXPECT_EQ (h->openMenuItems(), (juce::StringArray { "A", "B", "C", "D", "E", "F", "G", "H" }));
        h->closeModalPopups();
        EXPECT_TRUE (h->pumpUntil ([&] { return ! page->loadButton.getToggleState(); }));
    }

    TEST_F (PresetsPage, ClearResetsTheSoundAtTheDevice)
    {
        auto mark = h->markWrites();
        h->click (page->clearButton);
        ASSERT_TRUE (h->pumpUntil ([&] { return sent (mark, 0x42, 4).size() == 1; }));
        const auto t = sent (mark, 0x42, 4)[0];
        EXPECT_EQ (t.header.argument, track);
        EXPECT_TRUE (t.payload.empty());
        EXPECT_TRUE (tickUntil ([&] { return page->nameEditor.getText() == fhemu::VirtualProject::clearedSoundName; }));
        // (The tags reach their line through a watcher of their own, which may come after the name.)
        EXPECT_TRUE (tickUntil ([&] { return page->tagLine.getText() == "No tags."; })) << page->tagLine.getText();
    }

    TEST_F (PresetsPage, SaveOpensItsCallOutOnTheMainContentPointingAtTheButton)
    {
        auto* box = page->showSavePanel();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getParentComponent(), &h->content());
        EXPECT_NE (h->find<TagPanel> (box), nullptr);
        const auto target = page->savePanelTarget (&h->content());
        EXPECT_EQ (target, h->boundsInContent (page->saveButton));
        h->writeScreenshot ("presets-save-callout");

        // Without a main content there is nothing to show it on.
        SoundNamePanel alone (h->processor(), track);
        EXPECT_EQ (alone.showSavePanel(), nullptr);
    }

    // The call-out's panel is deleted by the modal manager, which may be after the
    // editor and the processor have gone: it must not reach for them then.
    TEST_F (PresetsPage, AnOpenSaveCallOutOutlivesItsProcessorWithoutHarm)
    {
        h->click (page->saveButton);
        juce::Component::SafePointer<juce::Component> box (h->find<CustomCallOutBox>());
        ASSERT_NE (box, nullptr);
        page = nullptr;
        harness.reset();
        h = nullptr;
        fhtest::pumpFor (300ms);
        EXPECT_EQ (box, nullptr);
    }

    //==============================================================================
    // Both saves, with listings set by hand: where the sound goes and what the footer says.
    struct SaveCase
    {
        const char* name;
        bool pool;
        std::vector<int> usedOrProtected;   // pool: -p protected; library: slots listed used (or -slot protected)
        int expectedIndex;                  // -1: no space
        const char* message;
    };

    const SaveCase saveCases[] = {
        { "PoolThirdPosition", true, { 0, 1 }, 2, "Sound saved to Sound Pool position 003 - SAVE ME" },
        { "PoolProtectedSkipped", true, { 0, -1 }, 2, "Sound saved to Sound Pool position 003 - SAVE ME" },
        { "PoolFull", true, {}, -1, "There is no space in the Sound Pool to save your patch! Make some room." },
        { "LibrarySlot300", false, {}, 300, "Sound saved to +Trunx Library position B:045 - SAVE ME" },
        { "LibraryProtectedSkipped", false, { -300 }, 301, "Sound saved to +Trunx Library position B:046 - SAVE ME" },
        { "LibraryUnlistedBankNeverChosen",
          false,
          { 9999 },
          -1,
          "There is no space in the +Trunx to save your patch! Make some room." },
    };

    class PresetsSave : public PresetsPage, public ::testing::WithParamInterface<SaveCase>
    {
    protected:
        // Pool: every position free except the case's; "PoolFull": every position used.
        void listPool (const SaveCase& c)
        {
            std::vector<SoundPoolEntry> pool (128);
            for (std::size_t i = 0; i < pool.size(); ++i)
                pool[i].used = c.expectedIndex < 0 || i < 2;
            for (int p : c.usedOrProtected)
                if (p < 0)
                {
                    pool[(std::size_t) -p].used = false;
                    pool[(std::size_t) -p].flag = true;
                }
            h->processor().getDeviceInterface().getSoundPool().setEntries (pool);
        }

        // Library: every slot used except 300 and 301 (listed empty), or none of it listed (9999).
        void listLibrary (const SaveCase& c)
        {
            const bool unlisted = ! c.usedOrProtected.empty() && c.usedOrProtected[0] == 9999;
            std::vector<SoundLibraryEntry> library (SoundListing::librarySize);
            for (int i = 0; i < SoundListing::librarySize; ++i)
            {
                auto& e = library[(std::size_t) i];
                e.slot = i;
                const bool free = i == 300 || i == 301;
                e.used = ! free && ! unlisted;
                e.machineType = unlisted ? -1 : free ? SoundListing::emptyMachineType : 0;
            }
            for (int s : c.usedOrProtected)
                if (s < 0)
                    library[(std::size_t) -s].flag = true;
            h->processor().getDeviceInterface().getSoundLibrary().applyBankListing (library);
        }
    };

    TEST_P (PresetsSave, StoresIntoTheFirstFreePlaceAndSaysSoForThreeSeconds)
    {
        const auto& c = GetParam();
        ASSERT_TRUE (h->announce (h->project().renameSound (track, "SAVE ME")));
        ASSERT_TRUE (tickUntil ([&] { return page->nameEditor.getText() == "SAVE ME"; }));
        // Wait until the device's own listings are in, so they do not replace the ones set here.
        ASSERT_TRUE (h->pumpUntil ([&] { return h->processor().getNumDeviceJobs() == 0; }));
        // A notice the reads brought up ("Synchronizing", when the notification timer
        // saw them and not the open's) goes at the timer's next tick.
        ASSERT_TRUE (h->pumpUntil ([&] { return footerTexts().empty(); }));

        TagPanel panel (h->processor(), track);
        juce::int64 now = 1'000'000;
        panel.clock = [&now] { return now; };
        c.pool ? listPool (c) : listLibrary (c);

        const auto mark = h->markWrites();
        panel.buttonClicked (c.pool ? &panel.poolButton : &panel.libraryButton);
        EXPECT_EQ (footerTexts(), (std::vector<juce::String> { c.message }));

        h->pumpFor (300ms);
        const auto saves = sent (mark, 0x44, c.pool ? 30 : 32);
        if (c.expectedIndex < 0)
        {
            EXPECT_TRUE (saves.empty());
        }
        else
        {
            ASSERT_EQ (saves.size(), 1u);
            const auto i = (std::uint8_t) c.expectedIndex, hi = (std::uint8_t) (c.expectedIndex >> 8);
            EXPECT_EQ (saves[0].payload, (fhemu::Bytes { 0, 0, 0, track, 0, 0, hi, i }));
        }

        // The notification manager's ticks: shown until three seconds have passed.
        auto& manager = h->processor().getNotificationManager();
        now += 2999;
        manager.timerCallback();
        EXPECT_EQ (footerTexts().size(), 1u);
        now += 1;
        manager.timerCallback();
        EXPECT_TRUE (footerTexts().empty());
    }

    INSTANTIATE_TEST_SUITE_P (Cases, PresetsSave, ::testing::ValuesIn (saveCases),
                              [] (const auto& info) { return std::string (info.param.name); });

}   // namespace
}   // namespace editortest
