/*
 * Draws the logo over the whole component and passes each mouse release to a replaceable launcher.
 */
#include "ui/editor/frame/footer/CorvanelImageLogoComponent.h"

#include "foundation/DesktopOpening.h"
#include "resources/pictures/MakerLogo.h"

CorvanelImageLogoComponent::CorvanelImageLogoComponent()
    : launcher ([] (const juce::URL& page) { DesktopOpening::open (page.toString (true), {}); }),
      icon (std::make_unique<SvgIcon> (MakerLogo::svg, MakerLogo::svgSize))
{
    icon->placement = juce::RectanglePlacement::centred;
    // The icon covers the component, so it must let clicks through for mouseUp here to receive
    // them.
    icon->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*icon);
}

void CorvanelImageLogoComponent::resized()
{
    icon->setBounds (getLocalBounds());
}

void CorvanelImageLogoComponent::mouseUp (const juce::MouseEvent&)
{
    // An empty launcher makes the click do nothing.
    if (launcher)
        launcher (url);
}
