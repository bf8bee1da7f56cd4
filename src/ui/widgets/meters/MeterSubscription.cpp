/*
 * Ties a meter's registration with the publisher to this object's lifetime, while shared ownership
 * lets the meter itself outlive it briefly.
 */
#include "ui/widgets/meters/MeterSubscription.h"

namespace
{
// Deletes the meter on the message thread, also when the publisher's thread
// drops the last reference.
void deleteOnMessageThread (PlainVerticalLevelMeter* meter)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        delete meter;
    else
        juce::MessageManager::callAsync ([meter] { delete meter; });
}
}   // namespace

MeterSubscription::MeterSubscription (SamplePublisher* publisherToUse, int busToUse, int channelToUse)
    : publisher (publisherToUse),
      bus (busToUse),
      channel (channelToUse),
      meter (new PlainVerticalLevelMeter(), deleteOnMessageThread)
{
    // The options are set before subscribing, since samples may arrive on the publisher's thread
    // from then on.
    meter->dbScale = true;
    meter->backgroundColour = juce::Colour (stripBackground);
    if (publisher != nullptr)
        publisher->addSubscriber (bus, channel, meter);
}

MeterSubscription::~MeterSubscription()
{
    if (publisher != nullptr)
        publisher->removeSubscriber (meter);
    // A reference held elsewhere can keep the meter alive, so it is taken off its parent here
    // rather than on deletion.
    if (auto* parent = meter->getParentComponent())
        parent->removeChildComponent (meter.get());
}
