/*
 * Passes a new hue down to the child controls, then asks for a repaint.
 */
#include "ui/widgets/Panel.h"
#include "ui/widgets/HueChildren.h"

namespace corvanel
{
void Panel::setHue (int newHue)
{
    HasHue::setHue (newHue);

    passHueToChildren (*this, newHue);

    repaint();
}
}   // namespace corvanel
