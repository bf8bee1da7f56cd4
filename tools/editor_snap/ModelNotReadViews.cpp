/*
 * Appends one view for each row of a fixed table to the list it is given. A view's setup function
 * builds an error notification from the row's data type and index, hands it to the processor's
 * notification manager and waits until the footer shows it. Building the list shows nothing yet:
 * the notice appears only when a view's function is run on a harness.
 */
#include "ModelNotReadViews.h"

#include "ViewWaits.h"

#include "engine/AsyncDataType.h"
#include "engine/AsyncReadName.h"
#include "foundation/NotificationManager.h"
#include "processor/ProcessorNotifications.h"
#include "processor/VantuAudioProcessor.h"

namespace editorsnap
{
namespace
{
    struct Kind
    {
        const char* name;
        std::uint8_t dataType;
        // Counts from 0, so 11 names T12 and 7 names bank 8.
        int index;
    };

    constexpr Kind kinds[] {
        { "model-not-read-kit", AsyncDataType::kit, 0 },
        { "model-not-read-sound", AsyncDataType::sound, 11 },
        { "model-not-read-sound-setup", AsyncDataType::soundSetup, 11 },
        { "model-not-read-project-settings", AsyncDataType::projectSettings, 0 },
        { "model-not-read-pool-listing", AsyncDataType::soundPoolListing, 0 },
        { "model-not-read-library-listing", AsyncDataType::soundBankListing, 7 },
        { "model-not-read-session-id", AsyncDataType::totalRecallSessionId, 0 },
        { "model-not-read-pattern-settings", AsyncDataType::patternSettings, 0 },
    };

    // The notice as the processor words it, in the footer as an error.
    void showNotice (fhtest::EditorHarness& h, const Kind& kind)
    {
        const auto text = modelNotReadNotice (describeAsyncRead (kind.dataType, kind.index));
        auto notice = std::make_shared<Notification> (text, Notification::Error, std::vector<Notification::Response> {},
                                                      true);
        // The same pointer goes to the manager and to the wait, because waitForFooter compares
        // pointers: another notification with equal text would not end the wait.
        h.processor().getNotificationManager().addNotification (notice, true);
        waitForFooter (h, { notice });
    }
}   // namespace

std::vector<EditorView> withModelNotReadViews (std::vector<EditorView> views)
{
    // The loop variable has to stay a reference into the table: the lambda keeps &kind after this
    // function has returned, and a copy made by the loop would be gone by then.
    for (const auto& kind : kinds)
        views.push_back ({ kind.name,
                           "the footer's notice that the model was not read, naming a read of this kind",
                           {},
                           [&kind] (fhtest::EditorHarness& h) { showNotice (h, kind); } });
    return views;
}
}   // namespace editorsnap
