/*
 * Shows a content component inside a bubble whose arrow points at a target area, as a child of a
 * given parent or as a desktop window. updatePosition picks the side and the bounds, resized
 * places the content, and refreshPath rebuilds the outline that paint hands to the look and feel.
 * CustomCallOutBoxCallback owns the content and the box and runs them modally. The box holds only
 * a reference, so the content has to outlive it.
 */
#include "ui/widgets/modal/CustomCallOutBox.h"

#include <cmath>

CustomCallOutBox::CustomCallOutBox (juce::Component& c, juce::Rectangle<int> area, juce::Component* parent)
    : content (c)
{
    addAndMakeVisible (content);

    if (parent != nullptr)
    {
        // Added hidden and shown once positioned, so it does not appear in the wrong place first.
        // Here area is in the parent's coordinates; without a parent it is in screen coordinates.
        parent->addChildComponent (this);
        updatePosition (area, parent->getLocalBounds());
        setVisible (true);
    }
    else
    {
        setAlwaysOnTop (true);
        if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (area.getCentre()))
            updatePosition (area, display->userArea);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
    }
}

int CustomCallOutBox::getBorderSize() const
{
    auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel());
    const int lookAndFeelBorder = methods != nullptr ? methods->getCustomCallOutBoxBorderSize (*this) : 20;
    // The border never falls below the arrow size, which keeps indent in updatePosition from going
    // negative.
    return juce::jmax (lookAndFeelBorder, static_cast<int> (arrowSize));
}

float CustomCallOutBox::contentScale() const
{
    // The determinant is the factor by which areas grow, so its root is the length scale: doubling
    // both axes gives 4, hence 2. The absolute value copes with mirrored content.
    return static_cast<float> (std::sqrt (std::abs (content.getTransform().getDeterminant())));
}

void CustomCallOutBox::updatePosition (juce::Rectangle<int> area, juce::Rectangle<int> available)
{
    targetArea = area;
    availableArea = available;

    const auto s = contentScale();
    const auto border = static_cast<float> (getBorderSize());
    const auto margin = (border + gap) * s;
    juce::Rectangle<int> newBounds (juce::roundToInt (content.getWidth() * s + 2.0f * margin),
                                    juce::roundToInt (content.getHeight() * s + 2.0f * margin));

    const auto hw = static_cast<float> (newBounds.getWidth() / 2);
    const auto hh = static_cast<float> (newBounds.getHeight() / 2);
    const auto hwReduced = hw - 2.0f * border * s;
    const auto hhReduced = hh - 2.0f * border * s;
    // The box overlaps the target by this much, so the bubble's body ends up arrowSize * s away
    // from it however wide the border is.
    const auto indent = (border - arrowSize) * s;

    const juce::Point<float> targets[4] = {
        { static_cast<float> (area.getCentreX()), static_cast<float> (area.getBottom()) },
        { static_cast<float> (area.getRight()), static_cast<float> (area.getCentreY()) },
        { static_cast<float> (area.getX()), static_cast<float> (area.getCentreY()) },
        { static_cast<float> (area.getCentreX()), static_cast<float> (area.getY()) }
    };

    // Each line holds the possible box centres for one side, in the order below, right, left,
    // above. Its ends stop short of the box's corners so the arrow does not slide onto them.
    const juce::Line<float> lines[4] = {
        { targets[0].translated (-hwReduced, hh - indent), targets[0].translated (hwReduced, hh - indent) },
        { targets[1].translated (hw - indent, -hhReduced), targets[1].translated (hw - indent, hhReduced) },
        { targets[2].translated (-(hw - indent), -hhReduced), targets[2].translated (-(hw - indent), hhReduced) },
        { targets[3].translated (-hwReduced, -(hh - indent)), targets[3].translated (hwReduced, -(hh - indent)) }
    };

    // A centre inside this area keeps the whole box within the available space.
    const auto centreArea = available.reduced (static_cast<int> (hw), static_cast<int> (hh)).toFloat();
    const auto areaCentre = area.getCentre().toFloat();

    float nearest = 1.0e9f;
    for (int i = 0; i < 4; ++i)
    {
        const juce::Line<float> clamped (centreArea.getConstrainedPoint (lines[i].getStart()),
                                         centreArea.getConstrainedPoint (lines[i].getEnd()));
        const auto centre = clamped.findNearestPointTo (areaCentre);
        // The cost is the distance from the clamped centre to the arrow's target. A side whose
        // line misses centreArea pays 1000 extra, so it wins only when the others do no better. On
        // a tie the earlier side stays, because the comparison is strict.
        auto cost = centre.getDistanceFrom (targets[i]);
        if (! centreArea.intersects (lines[i]))
            cost += 1000.0f;

        if (cost < nearest)
        {
            nearest = cost;
            targetPoint = targets[i];
            newBounds.setPosition (static_cast<int> (centre.x - hw), static_cast<int> (centre.y - hh));
        }
    }

    setBounds (newBounds);
}

void CustomCallOutBox::resized()
{
    const auto offset = static_cast<int> (static_cast<float> (getBorderSize()) + gap);
    // Left unscaled, because the content's own transform applies to its position as well;
    // updatePosition multiplies the same margin by s.
    content.setTopLeftPosition (offset, offset);
    refreshPath();
}

void CustomCallOutBox::refreshPath()
{
    repaint();
    // The background belongs to the old outline, so it is dropped along with it.
    background = {};
    outline.clear();
    const auto s = contentScale();
    // targetPoint is in the parent's or screen coordinates, so the box's position is subtracted to
    // make it local.
    outline.addBubble (getLocalArea (&content, content.getLocalBounds().toFloat()).expanded (gap * s),
                       getLocalBounds().toFloat(), targetPoint - getPosition().toFloat(), 0.0f, arrowSize * s * 0.7f);
}

void CustomCallOutBox::paint (juce::Graphics& g)
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawCustomCallOutBoxBackground (*this, g, outline, background);
}

void CustomCallOutBox::inputAttemptWhenModal()
{
    ModalDismissal::outsideClick (*this, targetArea, dismissalMouseClicksAreAlwaysConsumed);
}

bool CustomCallOutBox::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        // Escape takes the same route as a click outside.
        inputAttemptWhenModal();
        return true;
    }
    return false;
}

CustomCallOutBoxCallback::CustomCallOutBoxCallback (std::unique_ptr<juce::Component> c, juce::Rectangle<int> area,
                                                    juce::Component* parent, std::shared_ptr<ForegroundProbe> probe)
    : content (std::move (c)), box (*content, area, parent), foreground (std::move (probe))
{
    box.setVisible (true);
    // The modal manager takes ownership of the callback and deletes it when the modal state ends,
    // so this object has to be created with new. The last argument is false because the box is a
    // member and must not be deleted separately.
    box.enterModalState (true, this, false);
    startTimer (200);
}

void CustomCallOutBoxCallback::timerCallback()
{
    // Checked every 200 ms: the box closes once another process is in the foreground. Without a
    // probe this check never closes it.
    if (foreground != nullptr && foreground->foregroundOwner() == ForegroundProbe::Owner::otherProcess)
        box.dismiss();
}
