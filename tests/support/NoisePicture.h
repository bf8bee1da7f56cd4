#pragma once

// A component whose picture does not pack: every pixel of it drawn at random
// (from a fixed seed), so that its PNG file is about as large as its pixels.
#include <juce_gui_basics/juce_gui_basics.h>

namespace fhtest
{
class NoisePicture : public juce::Component
{
public:
    NoisePicture (int width, int height) : noise (juce::Image::ARGB, width, height, false)
    {
        juce::Random random (5);
        const juce::Image::BitmapData pixels (noise, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override { g.drawImageAt (noise, 0, 0); }

private:
    juce::Image noise;
};
}   // namespace fhtest
