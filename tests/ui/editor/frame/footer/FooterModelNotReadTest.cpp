// The editor's notification area while the device's model could not be read:
// the engine answers every read of an open unusably until they have failed,
// then well again. The footer says that the model was not read and names the
// read that failed, for as long as no open has read the model; the device is
// opened again after the reopen back-off's first wait, reads the whole model,
// and the notice goes.
#include "../../EditorTestSupport.h"

#include <atomic>
#include <memory>

namespace editortest
{
namespace
{
    using Behaviour = fhemu::EmulatorReadResponder::Behaviour;

    const juce::String noticeStart = "The device's model could not be read: the read of ";
    const juce::String noticeEnd = " failed. The values shown are not the device's. The device is opened again to "
                                   "read it.";

    class FooterModelNotRead : public EditorTest
    {
    protected:
        FooterBar& footer() { return harness->content().getFooter(); }

        // The text of the footer's notification that says the model was not read
        // (empty while it has none), selecting it as the user would.
        juce::String notice()
        {
            for (auto& button : footer().getButtons())
                if (FooterNotificationComponent::textOf (*button->notification).startsWith (noticeStart))
                {
                    if (! button->getToggleState())
                        harness->click (*button);
                    return footer().getNotificationView().getMessageLabel().getText();
                }
            return {};
        }

        juce::String kitName()
        {
            juce::String name;
            harness->processor().getKit().getStringValue ("Kit_Name", name);
            return name;
        }
    };

    TEST_F (FooterModelNotRead, TheNoticeShowsUntilAnOpenReadsTheWholeModel)
    {
        auto& h = make (plugin);
        ASSERT_TRUE (h.hasEngine());
        const auto firstKit = kitName();
        EXPECT_TRUE (notice().isEmpty());

        // The next open's reads are answered unusably for good; the opens after it well.
        auto faultyOpens = std::make_shared<std::atomic<int>> (1);
        h.engine().setOpenHook ([faultyOpens] (fhemu::EmulatorSession::OpenDevice& open) {
            if (faultyOpens->fetch_sub (1) > 0)
                open.device->getResponder().answerUnusably (
                    { Behaviour::wrongType, Behaviour::corruptCompressed, Behaviour::emptyCompressed }, 1h);
        });
        h.processor().getAsyncDataWorker().setResponseTimeout (0.3);
        h.project().renameKit ("AFTER THE FAULT");
        const int requestsBefore = h.engine().numConnectionRequests();
        ASSERT_NE (h.device(), nullptr);
        h.device()->dataServer.dropConnection();

        // Every read of the faulty open fails: the notice names the one that failed
        // first, as an error, and the model is not taken for the device's.
        ASSERT_TRUE (h.pumpUntil ([&] { return notice().isNotEmpty(); }, 20s));
        const auto shown = notice();
        EXPECT_TRUE (shown.endsWith (noticeEnd)) << shown;
        const auto failedRead
            = shown.fromFirstOccurrenceOf (noticeStart, false, false).upToFirstOccurrenceOf (noticeEnd, false, false);
        EXPECT_EQ (failedRead, juce::String (h.processor().describeFailedModelRead())) << shown;
        EXPECT_TRUE (failedRead.startsWith ("the ")) << shown;
        for (auto& button : footer().getButtons())
        {
            if (FooterNotificationComponent::textOf (*button->notification).startsWith (noticeStart))
            {
                EXPECT_EQ (button->notification->severity, Notification::Error);
            }
        }
        EXPECT_FALSE (h.processor().isDeviceModelRead());
        EXPECT_EQ (kitName(), firstKit);
        harness->writeScreenshot ("footer-model-not-read", &footer());

        // The engine answers well from the next open on: the device is opened again,
        // its whole model read, and the notice goes. It showed throughout.
        bool noticeGoneEarly = false;
        ASSERT_TRUE (h.pumpUntil (
            [&] {
                const bool read = h.processor().isDeviceModelRead();
                noticeGoneEarly = noticeGoneEarly || (! read && notice().isEmpty());
                return read && h.engine().numConnectionRequests() == requestsBefore + 2 && notice().isEmpty();
            },
            20s));
        EXPECT_FALSE (noticeGoneEarly);
        EXPECT_EQ (kitName(), "AFTER THE FAULT");
        EXPECT_EQ (faultyOpens->load(), -1) << "one open after the faulty one";
    }
}   // namespace
}   // namespace editortest
