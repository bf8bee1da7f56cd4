/*
 * Measures how a WAV recording of steady sines departs from the tones expected. The recording is
 * read in one-second blocks, and a single pass over the samples finds the first sound, takes each
 * tone's peak, and then looks for runs of silence and for steps that a sine predictor does not
 * foresee. The predictor's history, the current silent run and the last click outlive a block, so
 * events that cross a block boundary are still followed. Whole blocks late enough in the file also
 * go to a phase fit that gives each tone's frequency error in millionths.
 */
#include "WavToneAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

namespace
{
constexpr int kSubWindows = 10;   // per one-second window: phases 100 ms apart

// The tone's phase in each 100 ms part of a one-second window (Hann-weighted
// demodulation at the expected frequency), and from their slope the frequency's
// deviation in millionths.
double windowDeviationPpm (const float* x, int length, std::int64_t firstSample, double hz, double rate)
{
    // Samples left over by the integer division are not used: a length of 11025 gives parts of
    // 1102 and leaves 5 out. The length must be at least kSubWindows, or the parts are empty.
    const int part = length / kSubWindows;
    const double omega = juce::MathConstants<double>::twoPi * hz / rate;
    double phases[kSubWindows];
    for (int k = 0; k < kSubWindows; ++k)
    {
        std::complex<double> sum;
        for (int i = 0; i < part; ++i)
        {
            const int n = k * part + i;
            const double weight = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (i + 0.5) / part);
            // The reference runs on the sample's position in the file and does not restart with
            // each part, so a tone exactly at hz shows the same phase in all ten parts and only a
            // deviation makes it move.
            const double angle = omega * static_cast<double> (firstSample + n);
            sum += static_cast<double> (x[n]) * weight * std::complex<double> (std::cos (angle), -std::sin (angle));
        }
        // arg() lies within half a turn either way, so the unwrapping takes the shortest way from
        // the previous phase: 3.0 followed by -3.0 differs by -6.0, which becomes +0.283 and is
        // kept as 3.283. A true step above half a turn per 100 ms, a deviation of more than 5 Hz,
        // would be taken for a smaller one.
        phases[k] = std::arg (sum);
        if (k > 0)   // unwrap
            phases[k] = phases[k - 1] + std::remainder (phases[k] - phases[k - 1], juce::MathConstants<double>::twoPi);
    }
    // Least-squares slope of the phase over time.
    const double dt = part / rate;
    double meanT = 0.0, meanP = 0.0;
    for (int k = 0; k < kSubWindows; ++k)
    {
        meanT += k * dt;
        meanP += phases[k];
    }
    meanT /= kSubWindows;
    meanP /= kSubWindows;
    double num = 0.0, den = 0.0;
    for (int k = 0; k < kSubWindows; ++k)
    {
        num += (k * dt - meanT) * (phases[k] - meanP);
        den += (k * dt - meanT) * (k * dt - meanT);
    }
    // The slope is in radians per second. A tone of 1000.02 Hz expected at 1000 Hz gains 0.01257
    // rad per 100 ms, so the slope is 0.1257, the deviation 0.02 Hz and the result 20 ppm.
    const double deviationHz = num / den / juce::MathConstants<double>::twoPi;
    return deviationHz / hz * 1.0e6;
}
}   // namespace

ToneAnalysis analyseToneRecording (const juce::File& wav, const ToneAnalysisSettings& settings)
{
    ToneAnalysis result;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    if (reader == nullptr)
    {
        result.error = "cannot read " + wav.getFullPathName().toStdString();
        return result;
    }
    const int channels = static_cast<int> (reader->numChannels);
    const double rate = reader->sampleRate;
    const auto length = static_cast<std::int64_t> (reader->lengthInSamples);
    const int window = static_cast<int> (rate);
    result.sampleRate = rate;
    result.samples = length;
    // Filled with the peak of the last block that ends at or before analysedFrom. A channel still
    // at 0 gets no click check, so settleSeconds has to leave room for such a block after the
    // first sound.
    result.amplitude.assign (static_cast<std::size_t> (channels), 0.0);

    juce::AudioBuffer<float> buffer (channels, window);
    const auto toneOf = [&] (int c) {
        return c < static_cast<int> (settings.toneHz.size()) ? settings.toneHz[static_cast<std::size_t> (c)] : 0.0;
    };

    // The predictor x[n] = 2 cos(w) x[n-1] - x[n-2] holds exactly for a sine of frequency w.
    std::vector<double> previous1 (static_cast<std::size_t> (channels), 0.0), previous2 (previous1);
    std::int64_t silentRun = 0, silentFrom = 0;
    std::int64_t lastClick = -1;

    for (std::int64_t start = 0; start < length; start += window)
    {
        const int count = static_cast<int> (std::min<std::int64_t> (window, length - start));
        buffer.clear();
        reader->read (&buffer, 0, count, start, true, true);

        if (result.firstSound < 0)
            for (int i = 0; i < count && result.firstSound < 0; ++i)
                for (int c = 0; c < channels; ++c)
                    if (buffer.getSample (c, i) != 0.0f)
                    {
                        // With the first sound at sample 1000, 48 kHz and the default settings,
                        // analysedFrom is 241000 and pitchFrom 2881000. The larger of the two
                        // times is used for the pitch, so it does not start before the analysed
                        // part.
                        result.firstSound = start + i;
                        result.analysedFrom = result.firstSound
                            + static_cast<std::int64_t> (settings.settleSeconds * rate);
                        result.pitchFrom = result.firstSound
                            + static_cast<std::int64_t> (std::max (settings.settleSeconds, settings.lockSeconds)
                                                         * rate);
                        break;
                    }
        // Silence before the first sound is not a dropout.
        if (result.firstSound < 0)
            continue;

        // The amplitude of each tone, from the second before the analysed part.
        if (start + count <= result.analysedFrom && start + count > result.analysedFrom - window)
            for (int c = 0; c < channels; ++c)
                result.amplitude[static_cast<std::size_t> (c)] = buffer.getMagnitude (c, 0, count);

        bool windowHasDropout = false;
        for (int i = 0; i < count; ++i)
        {
            const std::int64_t n = start + i;
            if (n < result.analysedFrom)
            {
                // The history is kept up during the settling time too, so the first analysed
                // sample is predicted from its two real predecessors and not from zeros, which
                // would look like a click.
                for (int c = 0; c < channels; ++c)
                {
                    previous2[static_cast<std::size_t> (c)] = previous1[static_cast<std::size_t> (c)];
                    previous1[static_cast<std::size_t> (c)] = buffer.getSample (c, i);
                }
                continue;
            }
            bool silent = true;
            for (int c = 0; c < channels; ++c)
            {
                const double x = buffer.getSample (c, i);
                silent = silent && x == 0.0;
                const double hz = toneOf (c);
                const double amplitude = result.amplitude[static_cast<std::size_t> (c)];
                if (hz > 0.0 && amplitude > 0.0)
                {
                    // At 1000 Hz and 48 kHz the factor is 1.98289. A drift of 20 ppm leaves an
                    // error of only about 7e-7 of the amplitude, far below the default threshold
                    // of 2e-3, while a sudden step shows up at nearly its full height.
                    const double predicted = 2.0 * std::cos (juce::MathConstants<double>::twoPi * hz / rate)
                            * previous1[static_cast<std::size_t> (c)]
                        - previous2[static_cast<std::size_t> (c)];
                    const double size = std::abs (x - predicted) / amplitude;
                    if (size > settings.clickThreshold)
                    {
                        // One step disturbs several predictions in a row, hence the merging. The
                        // distance is counted from the latest error, on whichever channel it was,
                        // so a long disturbance stays one click with the sample and channel of its
                        // first error and the largest size.
                        if (lastClick >= 0 && n - lastClick < static_cast<std::int64_t> (settings.mergeSeconds * rate))
                            result.clicks.back().size = std::max (result.clicks.back().size, size);
                        else
                            result.clicks.push_back ({ n, c, size });
                        lastClick = n;
                    }
                }
                // The measured sample goes into the history, not the predicted one, so an error
                // does not build up.
                previous2[static_cast<std::size_t> (c)] = previous1[static_cast<std::size_t> (c)];
                previous1[static_cast<std::size_t> (c)] = x;
            }
            if (silent)
            {
                if (silentRun++ == 0)
                    silentFrom = n;
                // Marks the block as soon as the run is long enough, so a silence that lasts for
                // several blocks marks those it fills entirely as well.
                windowHasDropout = windowHasDropout || silentRun >= settings.minDropoutSamples;
            }
            else
            {
                if (silentRun >= settings.minDropoutSamples)
                {
                    result.dropouts.push_back ({ silentFrom, silentRun });
                    windowHasDropout = true;
                }
                silentRun = 0;
            }
        }

        // One-second windows wholly in the analysed part, once the loops have locked.
        if (count == window && start >= result.pitchFrom)
        {
            // Blocks start at multiples of the window, so with pitchFrom at 2881000 and 48 kHz the
            // first one here starts at 2928000. A channel without a tone gets 0 ppm, which keeps
            // the ppm index equal to the channel.
            ToneAnalysis::Window w;
            w.start = start;
            w.hasDropout = windowHasDropout;
            for (int c = 0; c < channels; ++c)
                w.ppm.push_back (toneOf (c) > 0.0
                                     ? windowDeviationPpm (buffer.getReadPointer (c), count, start, toneOf (c), rate)
                                     : 0.0);
            result.windows.push_back (std::move (w));
        }
    }
    return result;
}
