/*
 * Builds the view of the footer's dropped-edits notice. The configure step leaves the engine
 * without a listed device, which the show step relies on: it edits a mixer level first, then adds
 * the virtual Kolvane and waits for its model to be read. It then selects the notice among the
 * footer's buttons and waits until the footer's view shows it too.
 */
#include "EditsDroppedView.h"

#include "ViewWaits.h"

#include "model/tables/ParameterIds.h"
#include "processor/ProcessorNotifications.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/frame/footer/FooterBar.h"

#include <chrono>

namespace editorsnap
{
namespace
{
    using namespace std::chrono_literals;

    // The edit with no device open, the Kolvane plugged in, and the notice the
    // processor shows once its open has dropped the edit, selected in the footer.
    void showEditsDropped (fhtest::EditorHarness& h)
    {
        // The edit has to come before addDevice, while there is no device to send it to. The value
        // holds 127 above the low eight bits: 127 << 8 = 32512.
        h.processor().getSettings().setValueFromGui (Settings_TrackLevel1, 127 << 8);
        h.engine().addDevice (fhemu::EmulatorSession::virtualKolvane (fhtest::EditorHarness::kDeviceUid));
        waitFor (
            h, [&] { return h.processor().isDeviceModelRead(); }, "the plugged-in Kolvane's model is read", 20s);
        auto& footer = h.content().getFooter();
        waitFor (
            h,
            [&] {
                // The buttons are looked up afresh on each poll, so no button pointer is kept
                // while messages run.
                for (auto& button : footer.getButtons())
                    if (FooterNotificationComponent::textOf (*button->notification) == editsDroppedNotice)
                    {
                        // Clicked only while it is not toggled on, so a notice that is already
                        // selected is left alone.
                        if (! button->getToggleState())
                            h.click (*button);
                        return true;
                    }
                return false;
            },
            "the footer shows the notice that the edits were dropped", 10s);
        waitFor (
            h,
            [&] {
                // The view may hold no notification yet, hence the null test before the text is
                // read.
                const auto& shown = footer.getNotificationView().getNotification();
                return shown != nullptr && FooterNotificationComponent::textOf (*shown) == editsDroppedNotice;
            },
            "the footer's view shows the notice that the edits were dropped");
        h.tick();
    }
}   // namespace

std::vector<EditorView> withEditsDroppedView (std::vector<EditorView> views)
{
    views.push_back ({ "edits-dropped", "the footer's notice that edits that never reached the device were dropped",
                       [] (fhtest::EditorHarness::Options& o) { o.listDevice = false; }, showEditsDropped });
    return views;
}
}   // namespace editorsnap
