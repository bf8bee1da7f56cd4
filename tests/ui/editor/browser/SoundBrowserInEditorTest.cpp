// The sound browser inside the real editor, driven through its window against
// the emulator's virtual Kolvane: the right-click menu's choices, the delete
// question answered with the footer's buttons, and sounds dragged between the
// library, the pool and the track rows with the mouse.
#include "../EditorTestSupport.h"

#include "foundation/NotificationManager.h"
#include "ui/editor/frame/footer/FooterBar.h"
#include "ui/editor/browser/SoundBrowser.h"

namespace editortest
{
namespace
{
    struct Write
    {
        int command, area, argument;
        std::vector<std::uint32_t> words;
        bool operator== (const Write&) const = default;
    };

    void PrintTo (const Write& w, std::ostream* os)
    {
        *os << "{0x" << std::hex << w.command << std::dec << " area " << w.area << " arg " << w.argument << " words";
        for (auto v : w.words)
            *os << " " << v;
        *os << "}";
    }

    // Where the framework reads the pointer's buttons at the display.
    struct RealtimeModifiers : juce::ComponentPeer
    {
        static std::function<juce::ModifierKeys()>& hook() { return getNativeRealtimeModifiers; }
    };

    class SoundBrowserInEditor : public EditorTest
    {
    protected:
        void SetUp() override
        {
            make (standalone);
            auto* section = harness->findByText ("Sound Browser");
            ASSERT_NE (section, nullptr);
            harness->click (*section);
            browser = harness->find<SoundBrowser>();
            ASSERT_NE (browser, nullptr);
            ASSERT_TRUE (harness->pumpUntil (
                [&] { return fhtest::EditorHarness::isShowing (table()) && table().getNumRows() == 256; }));
        }

        SoundExplorerTable& table() { return browser->libraryPanel.table; }

        // The middle of a visible row, in the table's coordinates.
        juce::Point<float> onRow (int row)
        {
            const auto* viewport = table().getViewport();
            return { 150.0f,
                     (float) (viewport->getY() + row * SoundExplorerTable::rowHeight + 10
                              - viewport->getViewPositionY()) };
        }

        // The pool and library commands the device received since the mark.
        std::vector<Write> storageWrites (std::size_t mark, std::size_t atLeast)
        {
            harness->pumpUntil ([&] { return storageOf (harness->writesSince (mark)).size() >= atLeast; }, 10s);
            return storageOf (harness->writesSince (mark));
        }

        static std::vector<Write> storageOf (const std::vector<fhemu::RecordedTransaction>& transactions)
        {
            std::vector<Write> out;
            for (const auto& t : transactions)
            {
                if (t.header.command < 0x42 || t.header.command > 0x45)
                    continue;
                Write w { t.header.command, t.header.subType, t.header.argument, {} };
                for (std::size_t at = 0; at + 4 <= t.payload.size(); at += 4)
                    w.words.push_back ((std::uint32_t (t.payload[at]) << 24) | (std::uint32_t (t.payload[at + 1]) << 16)
                                       | (std::uint32_t (t.payload[at + 2]) << 8) | std::uint32_t (t.payload[at + 3]));
                out.push_back (w);
            }
            return out;
        }

        // Presses on `from`, drags in steps to `to` on `target` and lets go there.
        // `startDrag`, when given, starts the drag after the press instead of the
        // source's own reaction to the first move.
        void dragWithTheMouse (juce::Component& source, juce::Point<float> from, juce::Component& target,
                               juce::Point<float> to, const std::function<void()>& startDrag = {})
        {
            const auto end = source.getLocalPoint (&target, to);
            // The pointer's buttons are the synthesized ones: the framework looks at
            // the display's own while a drag runs, and a pointer without buttons
            // would end the drag.
            const auto realtime = std::exchange (RealtimeModifiers::hook(),
                                                 [] { return juce::ModifierKeys::currentModifiers; });
            harness->mouseMove (source, from);
            harness->mouseDown (source, juce::ModifierKeys::leftButtonModifier, from);
            if (startDrag)
                startDrag();
            constexpr int steps = 12;
            for (int i = 1; i <= steps; ++i)
            {
                harness->mouseDrag (source, juce::ModifierKeys::leftButtonModifier,
                                    from + (end - from) * ((float) i / steps));
                harness->pumpFor (15ms);
            }
            harness->mouseUp (source, end);
            // The drag's image fades out before the next drag from the same source may start.
            harness->pumpUntil ([&] { return ! browser->isDragAndDropActive(); });
            RealtimeModifiers::hook() = realtime;
        }

        TrackComponent& trackRow (int track) { return browser->trackPanel.getRow (track); }
        SoundSlotsTable& pool() { return browser->poolPanel.table; }

        juce::Point<float> onPoolRow (int row)
        {
            const auto* viewport = pool().getViewport();
            return { 100.0f,
                     (float) (viewport->getY() + row * SoundSlotsTable::rowHeight + 10
                              - viewport->getViewPositionY()) };
        }

        juce::Button& answerButton (Notification::Response response)
        {
            return harness->content().getFooter().getNotificationView().getAnswerButton (response);
        }

        SoundBrowser* browser = nullptr;
    };

    TEST_F (SoundBrowserInEditor, RightClickMenuLoadsAndCopies)
    {
        const auto mark = harness->markWrites();
        harness->pickFromNextMenu ("Load sound into T3");
        harness->click (table(), juce::ModifierKeys::rightButtonModifier, onRow (7));   // MINOR STAB, a T1-T8 machine
        ASSERT_TRUE (harness->pumpUntil ([&] { return harness->menuPickDone(); }));
        EXPECT_EQ (table().getSelectedRow(), 7);

        harness->pickFromNextMenu ("Load to Sound Pool");
        harness->click (table(), juce::ModifierKeys::rightButtonModifier, onRow (7));
        ASSERT_TRUE (harness->pumpUntil ([&] { return harness->menuPickDone(); }));

        EXPECT_EQ (storageWrites (mark, 2),
                   (std::vector<Write> { { 0x43, 32, 0, { 7, 2 } }, { 0x45, 32, 0, { 7, 1 } } }));
    }

    TEST_F (SoundBrowserInEditor, DeleteIsAnsweredInTheFooter)
    {
        harness->click (table(), juce::ModifierKeys::leftButtonModifier, onRow (5));
        harness->pressKey (juce::KeyPress (juce::KeyPress::deleteKey));
        ASSERT_TRUE (harness->pumpUntil ([&] { return answerButton (Notification::No).isShowing(); }));
        harness->writeScreenshot ("sound-browser-delete-question");
        auto mark = harness->markWrites();
        harness->click (answerButton (Notification::No));
        ASSERT_TRUE (harness->pumpUntil ([&] { return ! answerButton (Notification::No).isShowing(); }));

        harness->click (table(), juce::ModifierKeys::leftButtonModifier, onRow (4));
        harness->pressKey (juce::KeyPress (juce::KeyPress::deleteKey));
        ASSERT_TRUE (harness->pumpUntil ([&] { return answerButton (Notification::Yes).isShowing(); }));
        harness->click (answerButton (Notification::Yes));

        EXPECT_EQ (storageWrites (mark, 1), (std::vector<Write> { { 0x42, 32, 4, {} } }));
        EXPECT_TRUE (harness->pumpUntil ([&] { return ! table().getRows()[4].used; }));
    }

    TEST_F (SoundBrowserInEditor, SoundsAreDraggedBetweenLibraryPoolAndTracks)
    {
        auto& t2 = trackRow (1).getNameComponent();
        auto mark = harness->markWrites();
        // MINOR STAB onto T2. The list would carry its rows' picture in a window of
        // its own, whose appearing on the test display ends a synthesized press now
        // and then; here the browser carries it, as it does for the track rows.
        dragWithTheMouse (table(), onRow (7), t2, t2.getLocalBounds().toFloat().getCentre(), [this] {
            browser->startDragging (table().getDragSourceDescription (table().getSelectedRows()), &table());
        });
        EXPECT_EQ (storageWrites (mark, 1), (std::vector<Write> { { 0x43, 32, 0, { 7, 1 } } }));
        EXPECT_EQ (t2.dropState, 0);

        auto& t3 = trackRow (2).getNameComponent();
        mark = harness->markWrites();
        dragWithTheMouse (t3.trackLabel, t3.trackLabel.getLocalBounds().toFloat().getCentre(), pool(), onPoolRow (1));
        EXPECT_EQ (storageWrites (mark, 1), (std::vector<Write> { { 0x44, 30, 0, { 2, 1 } } }));
        EXPECT_TRUE (harness->pumpUntil ([&] { return harness->project().getPoolSound (1).has_value(); }));

        mark = harness->markWrites();
        dragWithTheMouse (t3.nameLabel, t3.nameLabel.getLocalBounds().toFloat().getCentre(), table(),
                          onRow (6));   // A007 is empty
        EXPECT_EQ (storageWrites (mark, 1), (std::vector<Write> { { 0x44, 32, 0, { 2, 6 } } }));
        EXPECT_TRUE (harness->pumpUntil ([&] { return harness->project().getLibrarySound (6).has_value(); }));
    }
}   // namespace
}   // namespace editortest
