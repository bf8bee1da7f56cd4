// The effects tab's mixer meters in the standalone program's own audio path: the
// main window with the real editor, the plug-in holder's player on the virtual
// audio device, and the emulator streaming the device's audio. The emulator
// leaves a tone on one device channel only; only the meter of that channel's bus
// and channel rises.
#include "ShellFixture.h"

#include "model/tables/ParameterIds.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/kiteditor/FxTab.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/effects/MixerPanel.h"

#include "EmulatorAudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace standalonetest;

namespace
{
// A meter of the mixer and the device channel its bus and channel read.
struct MeterOnDevice
{
    const char* name;
    const MeterSubscription* meter;
    int deviceChannel;
};

class MixerMetersLive : public ShellTest
{
protected:
    MixerPanel& openMixer()
    {
        auto* editor = dynamic_cast<PluginAudioProcessorEditor*> (content().getEditor());
        EXPECT_NE (editor, nullptr);
        auto& kit = dynamic_cast<VantuKitSoundEditor&> (
            editor->getContent().getSection (MainContentComponent::kitEditorSection));
        // The device's active edit track chooses the tab once the settings are read;
        // the EFFECTS tab is chosen after that, as a user would.
        auto& vantu = dynamic_cast<VantuAudioProcessor&> (processor());
        EXPECT_TRUE (fhtest::pumpUntil (
            [&] {
                int track = -1;
                return vantu.getSettings().getValue (Settings_ActiveEditTrack, track)
                    && kit.getTabs().getCurrentTabIndex() == track;
            },
            20000ms));
        fhtest::pumpFor (200ms);
        kit.getTabs().setCurrentTabIndex (VantuKitSoundEditor::effectsTab);
        auto& tab = dynamic_cast<FxTab&> (*kit.getTabs().getTabContentComponent (VantuKitSoundEditor::effectsTab));
        return dynamic_cast<MixerPanel&> (*tab.getSection (FxTab::mixer).getContent());
    }

    // From the next block on, the emulator's device plays only `deviceChannel` (the others silent).
    void playOnly (int deviceChannel)
    {
        namespace L = fhemu::AudioBlockLayout;
        engine->openDevice (kUid)->audio->setBeforePost ([deviceChannel] (std::uint8_t* block) {
            for (int c = 0; c < L::maxDeviceChannels; ++c)
                if (c != deviceChannel)
                    std::memset (block + L::deviceChannels + static_cast<std::size_t> (c) * L::channelBytes, 0,
                                 L::channelBytes);
        });
    }

    static void rest (const MeterSubscription& m)
    {
        auto& meter = m.getMeter();
        meter.pendingPeak = 0.0f;
        meter.peakDb = -std::numeric_limits<float>::infinity();
    }
};

TEST_F (MixerMetersLive, OnlyTheMeterOfThePlayingBusAndChannelRises)
{
    openWindow ("rate=48000,block=256");
    ASSERT_TRUE (waitForDeviceStream());
    auto& mixer = openMixer();

    // Track n is mono bus n on device channel n + 1; the FX track is stereo bus 13 on 14 and 15.
    std::vector<MeterOnDevice> meters;
    static const char* const trackNames[] { "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "T11", "T12" };
    for (int track = 0; track < 12; ++track)
        meters.push_back ({ trackNames[track], &mixer.getStrip (track).getMeter(), track + 2 });
    meters.push_back ({ "FX left", &mixer.getFxStrip().getLeftMeter(), 14 });
    meters.push_back ({ "FX right", &mixer.getFxStrip().getRightMeter(), 15 });
    for (const auto& m : meters)
        EXPECT_TRUE (m.meter->getMeter().isTimerRunning()) << m.name << ": a meter on the screen updates itself";

    // Every device channel plays its tone: every meter rises. With FH_SCREENSHOT_DIR set,
    // a picture of the tab with its meters up.
    for (const auto& m : meters)
    {
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return m.meter->getMeter().getPeakDb() > -13.0f; }, 15000ms))
            << m.name << " peaks at " << m.meter->getMeter().getPeakDb() << " dB";
    }
    if (const char* folder = std::getenv ("FH_SCREENSHOT_DIR"))
    {
        auto& tab = *mixer.findParentComponentOfClass<FxTab>();
        const auto picture = tab.createComponentSnapshot (tab.getLocalBounds());
        const auto file = juce::File (folder).getChildFile ("fx-tab-live-meters.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out));
    }

    for (const int deviceChannel : { 6, 15 })
    {
        playOnly (deviceChannel);
        fhtest::pumpFor (500ms);   // what the rings held from before has been delivered
        for (const auto& m : meters)
            rest (*m.meter);

        const auto& playing = *std::find_if (meters.begin(), meters.end(),
                                             [&] (const MeterOnDevice& m) { return m.deviceChannel == deviceChannel; });
        // The emulator's tones peak at 0.25 (-12 dB); the device audio fades in over a second.
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return playing.meter->getMeter().getPeakDb() > -13.0f; }, 15000ms))
            << playing.name << " peaks at " << playing.meter->getMeter().getPeakDb() << " dB";
        EXPECT_GT (playing.meter->getMeter().getMeterPart().level,
                   0.5f * static_cast<float> (playing.meter->getMeter().length))
            << playing.name;
        fhtest::pumpFor (300ms);
        for (const auto& m : meters)
        {
            if (m.deviceChannel != deviceChannel)
            {
                EXPECT_EQ (m.meter->getMeter().getPeakDb(), -std::numeric_limits<float>::infinity())
                    << m.name << " while device channel " << deviceChannel << " plays";
            }
        }
    }
    engine->openDevice (kUid)->audio->setBeforePost (nullptr);
}
}   // namespace
