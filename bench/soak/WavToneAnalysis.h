#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

// What a recording of steady test tones (one sine per channel) shows about the path
// that carried them: runs of silence (dropouts), each tone's frequency in every
// one-second window, and clicks (steps that no sine of the tone's frequency makes).
struct ToneAnalysisSettings
{
    // The tone expected on each channel, in Hz at the file's nominal rate (the
    // clocks' drift included); 0 leaves a channel out of the frequency and click checks.
    std::vector<double> toneHz;
    double settleSeconds = 5.0;   // skipped after the first sound (the stream starts)
    // The pitch windows start this long after the first sound: the loops narrow for
    // their first minute (with 0.5 ms of stamp jitter the drift simulator has them hold
    // 20 ppm from 42 to 53 s on), and the pitch is judged once they have locked.
    double lockSeconds = 60.0;
    int minDropoutSamples = 32;       // a run of digital silence on every channel at least this long
    double clickThreshold = 2.0e-3;   // of the tone's amplitude: the sine predictor's error that counts as a click
    double mergeSeconds = 0.01;       // clicks closer than this are one
};

struct ToneAnalysis
{
    struct Dropout
    {
        std::int64_t start = 0;   // sample
        std::int64_t length = 0;
    };
    struct Click
    {
        std::int64_t sample = 0;
        int channel = 0;
        double size = 0.0;   // the predictor's error, relative to the tone's amplitude
    };
    struct Window
    {
        std::int64_t start = 0;
        bool hasDropout = false;
        std::vector<double> ppm;   // per channel: the tone's mean frequency against the expected one
    };

    double sampleRate = 0.0;
    std::int64_t samples = 0;
    std::int64_t firstSound = -1;
    std::int64_t analysedFrom = 0;
    std::int64_t pitchFrom = 0;      // the first sample of the first pitch window
    std::vector<double> amplitude;   // per channel, measured before the analysed part
    std::vector<Dropout> dropouts;
    std::vector<Click> clicks;
    std::vector<Window> windows;
    std::string error;   // empty when the file was read
};

ToneAnalysis analyseToneRecording (const juce::File& wav, const ToneAnalysisSettings& settings);
