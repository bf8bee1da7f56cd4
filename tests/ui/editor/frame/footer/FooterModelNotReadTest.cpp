// The editor's notification area while the device's model could not be read:
// the engine answers every read of an open unusably until they have failed,
// then well again. The footer says that the model was not read and names the
// read that failed, for as long as no open has read the model; the device is
// opened again after the reopen back-off's first wait, reads the whole model,
// and the notice goes.
#include "../../EditorTestSupport.h"

#include "engine/AsyncDataType.h"
#include "engine/AsyncReadName.h"
#include "foundation/NotificationManager.h"
#include "processor/ProcessorNotifications.h"
#include "processor/PluginState.h"
#include "ui/editor/frame/footer/FooterBar.h"

#include <atomic>
#include <memory>

namespace editortest
{
namespace
{
    using Behaviour = fhemu::EmulatorReadResponder::Behaviour;

    const juce::String noticeStart = "The device's model could not be read: the read of ";
    const juce::String noticeEnd = " failed. The values shown are not the device's until it is read again.";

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
        // The unusable answers fail their reads quickly; the reopen's reads, answered
        // well, get the usual time (a loaded machine can take longer than the short one).
        auto& worker = h.processor().getAsyncDataWorker();
        const auto usualTimeout = worker.getResponseTimeout();
        worker.setResponseTimeout (0.3);
        h.project().renameKit ("AFTER THE FAULT");
        const int requestsBefore = h.engine().numConnectionRequests();
        ASSERT_NE (h.device(), nullptr);
        h.device()->dataServer.dropConnection();

        // Every read of the faulty open fails: the notice names the one that failed
        // first, as an error, and the model is not taken for the device's.
        ASSERT_TRUE (h.pumpUntil ([&] { return notice().isNotEmpty(); }, 20s));
        worker.setResponseTimeout (usualTimeout);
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

    // Every read the program makes, by the name the notice gives it; the last of
    // each kind is its longest.
    struct ReadName
    {
        juce::String name;
        bool lastOfItsKind;
    };
    std::vector<ReadName> everyReadName()
    {
        std::vector<ReadName> names { { "the model", true } };
        const auto add = [&names] (std::uint8_t type, int count) {
            for (int index = 0; index < count; ++index)
                names.push_back ({ describeAsyncRead (type, index), index == count - 1 });
        };
        add (AsyncDataType::kit, 1);
        add (AsyncDataType::sound, 12);
        add (AsyncDataType::soundSetup, 12);
        add (AsyncDataType::projectSettings, 1);
        add (AsyncDataType::totalRecallImage, 1);
        add (AsyncDataType::soundPoolListing, 1);
        add (AsyncDataType::soundBankListing, 8);
        add (AsyncDataType::totalRecallSessionId, 1);
        add (AsyncDataType::patternSettings, 1);
        return names;
    }

    // The notice for every read's name, in the footer's label at every scale the
    // editor can be drawn at (50 to 150 %): the text is measured against the
    // label's text area, in the content's units and in the screen's pixels at the
    // scale, and laid out as the label draws it: one line, neither squeezed nor
    // cut short with an ellipsis.
    TEST_F (FooterModelNotRead, TheNoticeFitsTheLabelForEveryReadAtEveryScale)
    {
        auto& h = make (plugin);
        juce::String text;
        auto shown = std::make_shared<Notification> ([&text] { return text; }, Notification::Error,
                                                     std::vector<Notification::Response> {}, true);
        h.processor().getNotificationManager().addNotification (shown, true);
        ASSERT_TRUE (h.pumpUntil ([&] {
            for (auto& button : footer().getButtons())
                if (button->notification == shown)
                {
                    if (! button->getToggleState())
                        harness->click (*button);
                    return footer().getNotificationView().getNotification() == shown;
                }
            return false;
        }));

        auto& view = footer().getNotificationView();
        auto& label = view.getMessageLabel();
        for (int scale = 50; scale <= 150; scale += 5)
        {
            SCOPED_TRACE (scale);
            h.processor().getPluginState()->setIntProperty (PluginStateIds::uiScale, scale);
            const int editorWidth = juce::roundToInt (PluginAudioProcessorEditor::baseWidth * scale / 100.0);
            ASSERT_TRUE (h.pumpUntil ([&] { return std::abs (h.editor().getWidth() - editorWidth) <= 1; }));
            const auto factor = static_cast<float> (h.editor().getWidth()) / PluginAudioProcessorEditor::baseWidth;

            for (const auto& [name, lastOfItsKind] : everyReadName())
            {
                SCOPED_TRACE (name);
                text = modelNotReadNotice (name);
                view.refreshText();
                ASSERT_EQ (label.getText(), text);

                const auto font = label.getFont();
                const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
                const auto width = font.getStringWidthFloat (text);
                EXPECT_LE (width, static_cast<float> (area.getWidth())) << text;

                // In the screen's pixels: the font at the scale against the label's area there.
                const auto onScreen = label.localAreaToGlobal (area).toFloat();
                EXPECT_NEAR (onScreen.getWidth(), area.getWidth() * factor, 2.0f);
                const auto scaled = font.withHeight (font.getHeight() * factor);
                EXPECT_LE (scaled.getStringWidthFloat (text), onScreen.getWidth()) << text;
                EXPECT_LE (scaled.getHeight(), onScreen.getHeight());

                // Laid out as the label draws it (LookAndFeelCorvanel::drawPlainLabel).
                const int maxLines = juce::jmax (1, static_cast<int> (label.getHeight() / font.getHeight()));
                juce::GlyphArrangement laidOut;
                laidOut.addFittedText (font, text, static_cast<float> (area.getX()), static_cast<float> (area.getY()),
                                       static_cast<float> (area.getWidth()), static_cast<float> (area.getHeight()),
                                       label.getJustificationType(), maxLines, label.getMinimumHorizontalScale());
                juce::String drawn;
                for (int i = 0; i < laidOut.getNumGlyphs(); ++i)
                    drawn << juce::String::charToString (laidOut.getGlyph (i).getCharacter());
                EXPECT_EQ (drawn, text) << "an ellipsis or a cut";
                const auto box = laidOut.getBoundingBox (0, -1, true);
                EXPECT_NEAR (box.getWidth(), width, 1.0f) << "squeezed";
                EXPECT_LT (box.getHeight(), 2.0f * font.getHeight()) << "more than one line";
                EXPECT_LE (box.getRight(), static_cast<float> (area.getRight()) + 0.5f);

                // The editor as drawn, to look at: the longest read of each kind at the
                // smallest scale and at 100 %.
                if (lastOfItsKind && (scale == 50 || scale == 100))
                {
                    h.pumpFor (50ms);
                    EXPECT_TRUE (harness->writeScreenshot ("model-not-read-" + name.replaceCharacter (' ', '-') + "-"
                                                           + juce::String (scale)));
                }
            }
        }
        shown->deactivate();
    }
}   // namespace
}   // namespace editortest
