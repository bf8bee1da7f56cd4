/*
 * Holds a view back until the editor has reached the state it needs, and turns a timeout into an
 * exception. One function runs the message loop; the others give it a condition on model values,
 * the footer, the tab sets or the highlights. A condition is tested many times over, so it has to
 * be cheap to repeat and must cope with components that are not there yet. The highlight function
 * does part of the work itself, stepping the fades by hand before it waits for the rest.
 */
#include "ViewWaits.h"

#include "foundation/NotificationManager.h"
#include "model/MachineDataObject.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/frame/PluginAudioProcessorEditor.h"
#include "ui/editor/frame/footer/FooterBar.h"

#include "ui/panels/engine/ParameterPanel.h"
#include "ui/widgets/drawing/SliderDrawing.h"
#include "ui/widgets/knobs/BaseKnob.h"
#include "ui/widgets/sliders/DialSliders.h"
#include "ui/widgets/StaticTabSet.h"

#include <stdexcept>

namespace editorsnap
{
namespace
{
    // The casts are tried in turn because these control classes are reached through no single
    // common type here. A component that matches none of them counts as unlit. A new kind of
    // control that lights up has to be added here, or the fade wait will not notice it.
    float highlightOf (juce::Component& c)
    {
        if (auto* knob = dynamic_cast<BaseKnob*> (&c))
            return knob->highlightLevel;
        if (auto* dial = dynamic_cast<DialSlider*> (&c))
            return dial->highlightLevel;
        if (auto* decay = dynamic_cast<ReverbDecayKnob*> (&c))
            return decay->highlightLevel;
        if (auto* fader = dynamic_cast<HasHighlightLevel*> (&c))
            return fader->highlightLevel;
        return 0.0f;
    }

    // Whether the component and its parents up to root are visible (root may be a
    // panel pictured on its own, which is on no screen).
    bool shownUpTo (juce::Component& c, juce::Component& root)
    {
        for (auto* p = &c; p != nullptr && p != &root; p = p->getParentComponent())
            if (! p->isVisible())
                return false;
        return true;
    }

    // A lit control that is hidden, or sits in a hidden parent below root, does not count: the
    // picture cannot show it, and waiting for it could hold the view up for nothing.
    bool anyLit (fhtest::EditorHarness& h, juce::Component& root)
    {
        for (auto* c : h.findAll<juce::Component> (&root))
            if (highlightOf (*c) > 0.0f && shownUpTo (*c, root))
                return true;
        return false;
    }
}   // namespace

bool isFlashing (const juce::Button& button)
{
    return button.getState() == juce::Button::buttonDown;
}

void waitFor (fhtest::EditorHarness& h, const std::function<bool()>& condition, const std::string& what,
              std::chrono::milliseconds timeout)
{
    // The text is put after "waiting until", so callers pass a clause such as "the filters are
    // folded away".
    if (! h.pumpUntil (condition, timeout))
        throw std::runtime_error ("timed out waiting until " + what);
}

void waitForDeviceValues (fhtest::EditorHarness& h, MachineDataObject& object,
                          const std::vector<std::pair<const juce::Identifier*, int>>& values, const std::string& what)
{
    auto& processor = h.processor();
    waitFor (
        h,
        [&] {
            // A value that the object cannot supply counts as not yet held, so the wait goes on
            // instead of failing at once.
            for (const auto& [id, value] : values)
                if (int held = 0; ! object.getValue (*id, held) || held != value)
                    return false;
            // Tested in the same pass as the values: values that match while a job or request is
            // still outstanding do not end the wait.
            return processor.getNumDeviceJobs() == 0 && processor.getAsyncDataWorker().pendingRequestCount() == 0;
        },
        "the program holds " + what + " from the device", std::chrono::seconds (10));
    h.tick();
}

void waitForFooter (fhtest::EditorHarness& h, const std::vector<std::shared_ptr<Notification>>& notifications)
{
    auto& footer = h.content().getFooter();
    // Compares pointers and not texts, so only a button made for this very notification counts.
    const auto listed = [&footer] (const std::shared_ptr<Notification>& n) {
        for (const auto& button : footer.getButtons())
            if (button->notification == n)
                return true;
        return false;
    };
    waitFor (
        h,
        [&] {
            for (const auto& n : notifications)
                if (! listed (n))
                    return false;
            // The view may show any notification, not necessarily a listed one. With an empty list
            // this is the only condition left.
            return footer.getNotificationView().getNotification() != nullptr;
        },
        "the footer shows the notice");
}

void waitForTabSets (fhtest::EditorHarness& h)
{
    waitFor (
        h,
        [&h] {
            // A set holds the wait up while its current button is unselected or still flashing.
            // Sets that are not showing, and sets whose current index has no button, are passed
            // over.
            for (auto* set : h.findAll<Corvanel::StaticTabSet>())
                if (auto* button = set->getButtons().buttons[set->currentIndex]; button != nullptr
                    && (! button->getToggleState() || isFlashing (*button)) && fhtest::EditorHarness::isShowing (*set))
                    return false;
            return true;
        },
        "every tab set shows its page's button selected");
}

void endHighlightFades (fhtest::EditorHarness& h, juce::Component* root)
{
    auto& top = root != nullptr ? *root : static_cast<juce::Component&> (h.editor());
    // A highlight starts at 1 and is gone after 1 / fadeStep steps.
    const int steps = static_cast<int> (1.0f / ParameterPanel::fadeStep) + 2;
    // Each round fades all the panels under root by one step and the loop ends as soon as nothing
    // visible is lit, so the step count is only an upper limit.
    for (int step = 0; step < steps && anyLit (h, top); ++step)
        for (auto* panel : h.findAll<ParameterPanel> (&top))
            panel->fadeHighlights();
    // The modulation pages fade their depth knobs on a timer of their own.
    waitFor (
        h, [&] { return ! anyLit (h, top); }, "the highlights of the device values have faded");
}
}   // namespace editorsnap
