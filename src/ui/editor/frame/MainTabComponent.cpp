/*
 * Lets unconsumed wheel events bubble to the parent through JUCE's default handler.
 */
#include "ui/editor/frame/MainTabComponent.h"

void MainTabComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! wheelFlag)
        juce::Component::mouseWheelMove (e, wheel);
}
