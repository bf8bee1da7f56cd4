#pragma once

// What the processor asks of an audio device, handed by the device selector to
// every settings panel it builds.
struct DeviceSetupLimits
{
    int numInputChannels = 0;     // channels the processor takes; 0 hides every input choice
    int numOutputChannels = 2;    // the least number of active outputs
    bool useStereoPairs = true;   // channels are listed and switched in pairs
    int maxBufferSize = 512;      // the largest buffer size offered (samples)
};
