// The editor header's instrument selector on a plug-in state and a device list
// that the engine emulator fills over its loopback socket: its rows and texts,
// what a choice writes, and that a rebuild never writes the state.
#include "engine/EngineSessionTestSupport.h"
#include "engine/FernhollowDeviceList.h"
#include "platform/Clock.h"
#include "processor/PluginState.h"
#include "ui/editor/frame/header/YetAnotherDeviceSelector.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace
{
struct Row
{
    int id;
    juce::String text;
    bool enabled;
    bool ticked;
    bool operator== (const Row&) const = default;
};

std::ostream& operator<< (std::ostream& out, const Row& row)
{
    return out << "{" << row.id << " \"" << row.text << "\" " << (row.enabled ? "enabled" : "disabled")
               << (row.ticked ? " ticked" : "") << "}";
}

constexpr int separator = 0;

// The key names the plug-in state posts.
struct StateMessages : SafeChangeListener
{
    void changeListenerCallback (SafeChangeBroadcaster* source) override { texts.add (source->lastMessage); }
    int selectionWrites() const
    {
        return static_cast<int> (std::count_if (texts.begin(), texts.end(), [] (const juce::String& t) {
            return t == "SelectedDeviceUID" || t == "AutoSelectDeviceEnabled";
        }));
    }
    juce::StringArray texts;
};

class InstrumentSelectorTest : public fhtest::AppTest
{
protected:
    InstrumentSelectorTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        EXPECT_TRUE (engine.start());
        // The channel's response time-out runs on a clock that stands still: the engine's
        // answer ends each request, however busy the machine is.
        channel = fhtest::makeChannel (engine.getMessagePort(), 500ms, 5000ms, &responseClock);
        channel->connect();
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return channel->getProtocolVersion() == 5; }, 10s));
        list.setMessageConnection (channel);
        list.addChangeListener (&listChanges);
    }

    ~InstrumentSelectorTest() override
    {
        selector.reset();
        channel->disconnect();
        engine.stop();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Refreshes on another thread, as the engine client's job thread does, and waits
    // until the broadcast has reached the list's listeners (the selector among them).
    void refresh()
    {
        const int before = listChanges.count;
        std::atomic<bool> done { false };
        std::thread refresher ([&] {
            list.refresh();
            done = true;
        });
        const bool ended = fhtest::pumpUntil ([&] { return done.load(); }, 10s);
        if (! ended)
            responseClock.advanceMs (500.0);   // lets the refresh end
        refresher.join();
        EXPECT_TRUE (ended) << "no answer ended the list request";
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return listChanges.count == before + 1; }, 10s));
    }

    void build()
    {
        selector = std::make_unique<YetAnotherDeviceSelector> (state, list);
        selector->setBounds (0, 0, 234, 16);
        state.addChangeListener (&messages);
        fhtest::pumpFor (50ms);
    }

    // The menu as rows (separators as id 0).
    std::vector<Row> rows()
    {
        std::vector<Row> out;
        for (juce::PopupMenu::MenuItemIterator it (*selector->getComboBox().getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();
            out.push_back ({ item.isSeparator ? separator : item.itemID, item.text, item.isEnabled, item.isTicked });
        }
        return out;
    }

    // The device rows' uids in menu order.
    std::vector<std::uint64_t> rowUids()
    {
        std::vector<std::uint64_t> uids;
        for (const auto& row : rows())
            if (row.id > 0 && row.id < YetAnotherDeviceSelector::autoSelectItemId)
                uids.push_back (selector->getUidOfItem (row.id));
        return uids;
    }

    static fhemu::EmulatorDevice device (std::uint64_t uid, std::string name, std::uint16_t version = 125,
                                         std::uint16_t audioClients = 0)
    {
        return { uid, 30, std::move (name), version, 0, audioClients };
    }

    // Chooses an item as the combo box does when its menu reports a pick.
    void pick (int itemId) { selector->getComboBox().setSelectedId (itemId, juce::sendNotificationSync); }

    // Counts the list's broadcasts.
    struct Broadcasts : SafeChangeListener
    {
        void changeListenerCallback (SafeChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    LookAndFeelCorvanel lookAndFeel;
    DrivenClock responseClock;
    Broadcasts listChanges;
    fhemu::EmulatorSession engine { fhtest::emulatorOnFreePort() };
    std::shared_ptr<RemoteIpcMessageConnection> channel;
    FernhollowDeviceList list { { 30 } };
    PluginState state;
    StateMessages messages;
    std::unique_ptr<YetAnotherDeviceSelector> selector;
};

const Row autoSelectRow { YetAnotherDeviceSelector::autoSelectItemId, "Auto select", true, false };
const Row unpairRow { YetAnotherDeviceSelector::unpairItemId, "Unpair", true, false };
const Row separatorRow { separator, {}, true, false };
}   // namespace

TEST_F (InstrumentSelectorTest, WithNoDeviceListedTheMenuHoldsOnlyAutoSelectAndTheBoxAsksForADevice)
{
    build();
    EXPECT_EQ (rows(), std::vector<Row> { autoSelectRow });
    EXPECT_EQ (selector->getComboBox().getText(), "No device selected!");
    EXPECT_EQ (selector->getComboBox().getSelectedId(), 0);

    state.setBoolProperty (PluginStateIds::autoSelectDeviceEnabled, false);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return selector->getComboBox().getText() == "Please select device!"; }, 10s))
        << selector->getComboBox().getText();
}

TEST_F (InstrumentSelectorTest, RowsFollowTheEngineListBusyUnnamedIncompatibleChosenAndDetached)
{
    engine.addDevice (device (0x11, "Kolvane Studio"), false);
    engine.addDevice (device (0x22, "Busy One", 125, 1), false);
    engine.addDevice (device (0x33, ""), false);
    engine.addDevice (device (0x44, "Old OS", 124), false);
    refresh();
    build();

    // Nothing chosen: every device without another audio client can be chosen, in list order.
    const auto uids = list.getDeviceUids();
    ASSERT_EQ (uids.size(), 4u);
    EXPECT_EQ (rowUids(), uids);
    const auto nameOf = [] (std::uint64_t uid) -> juce::String {
        return uid == 0x11 ? "Kolvane Studio" : uid == 0x22 ? "Busy One" : uid == 0x33 ? "UNKNOWN NAME" : "Old OS";
    };
    std::vector<Row> expected { autoSelectRow, separatorRow };
    for (int i = 0; i < 4; ++i)
        expected.push_back (
            { i + 1, nameOf (uids[static_cast<std::size_t> (i)]), uids[static_cast<std::size_t> (i)] != 0x22, false });
    EXPECT_EQ (rows(), expected);
    EXPECT_EQ (selector->getComboBox().getText(), "No device selected!");

    // Chosen: "Unpair" appears and every device waits for it; the chosen one is ticked and shown.
    state.setSelectedDeviceName ("Kolvane Studio");
    pick (static_cast<int> (std::find (uids.begin(), uids.end(), 0x11) - uids.begin()) + 1);
    EXPECT_EQ (state.getInt64Property (PluginStateIds::selectedDeviceUid, 0), 0x11);
    expected = { autoSelectRow, unpairRow, separatorRow };
    for (int i = 0; i < 4; ++i)
        expected.push_back (
            { i + 1, nameOf (uids[static_cast<std::size_t> (i)]), false, uids[static_cast<std::size_t> (i)] == 0x11 });
    EXPECT_EQ (rows(), expected);
    EXPECT_EQ (selector->getComboBox().getText(), "Kolvane Studio");

    // Detached: it stays as the last row, disabled and ticked, with the stored name.
    engine.removeDevice (0x11, false);
    refresh();
    const auto left = rows();
    ASSERT_EQ (left.size(), 7u);
    EXPECT_EQ (left.back(), (Row { 4, "Kolvane Studio", false, true }));
    EXPECT_EQ (selector->getUidOfItem (4), 0x11u);
    EXPECT_EQ (selector->getComboBox().getText(), "Kolvane Studio");
}

TEST_F (InstrumentSelectorTest, ChoicesWriteTheStateAndRebuildsFromBroadcastsNeverDo)
{
    engine.addDevice (device (0x11, "Kolvane Studio"), false);
    refresh();
    build();
    const int writesAtStart = messages.selectionWrites();

    // Rebuilds from list refreshes and from other keys of the state write nothing.
    refresh();
    engine.addDevice (device (0x22, "Second"), false);
    refresh();
    state.setIntProperty ("UIScale", 120);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return messages.texts.contains ("UIScale"); }, 10s));
    EXPECT_EQ (rowUids().size(), 2u);
    EXPECT_EQ (messages.selectionWrites(), writesAtStart);
    EXPECT_EQ (selector->getComboBox().getText(), "No device selected!");

    // "Auto select" toggles the flag; twice gives it back.
    const fhtest::ScopedLogCapture log;
    pick (YetAnotherDeviceSelector::autoSelectItemId);
    EXPECT_FALSE (state.getBoolProperty (PluginStateIds::autoSelectDeviceEnabled, true));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return selector->getComboBox().getText() == "Please select device!"; }, 10s))
        << selector->getComboBox().getText();
    pick (YetAnotherDeviceSelector::autoSelectItemId);
    EXPECT_TRUE (state.getBoolProperty (PluginStateIds::autoSelectDeviceEnabled, true));
    EXPECT_TRUE (log.contains ("Selected id is 1001"));

    // A device row writes its uid, "Unpair" writes 0 and the row goes.
    pick (1);
    EXPECT_EQ (static_cast<std::uint64_t> (state.getInt64Property (PluginStateIds::selectedDeviceUid, 0)),
               rowUids()[0]);
    pick (YetAnotherDeviceSelector::unpairItemId);
    EXPECT_EQ (state.getInt64Property (PluginStateIds::selectedDeviceUid, -1), 0);
    const auto afterUnpair = rows();
    EXPECT_EQ (std::count (afterUnpair.begin(), afterUnpair.end(), unpairRow), 0);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return messages.selectionWrites() >= writesAtStart + 4; }, 10s));
    EXPECT_EQ (messages.selectionWrites(), writesAtStart + 4);

    // The text shown for "nothing chosen" comes back as id 0: logged, nothing written.
    EXPECT_TRUE (log.contains ("Selected id is 0"));
}
