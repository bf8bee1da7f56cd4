// A parameter write (a row of the device parameter table) belongs to the device
// open when it is made, or to none: made while no device is open it reaches no
// device, the model takes the device's value when one opens, and the drop is
// named; made while the open device's model is not read it is held for that
// device, goes out over the values read when that device's model is read (also
// after a close and a reopen), and reaches no other device. Against virtual
// devices of the engine emulator over loopback TCP, wired as the processor wires
// the device model; what each device received is read from the emulator.
#include "ModelOnADevice.h"
#include "support/TransmitLoop.h"

#include "model/tables/ParameterTable.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace parametereditsofadevice
{
using namespace enginetest;

constexpr std::uint64_t kUid = 0xc0ffee, kOtherUid = 0xbeef;

// One parameter of each data object, the value the device holds and the edit
// (from the GUI, or from the host as a host parameter writes), and how the
// device's project reads it.
struct ParameterEdit
{
    const char* id;
    int deviceValue;
    int edit;
    bool fromHost;
    std::function<MachineDataObject&(Vantu::VantuInterface&)> object;
    std::function<int (fhemu::VirtualProject&)> onDevice;
};

const std::vector<ParameterEdit>& parameterEdits()
{
    static const std::vector<ParameterEdit> edits {
        { "Sound_FilterFrequency", 0x5000, 0x1A00, false,
          [] (Vantu::VantuInterface& d) -> MachineDataObject& { return *d.getKit().getSound (0); },
          [] (fhemu::VirtualProject& p) { return p.getSoundParameter (0, 60).value_or (-1); } },
        { "Kit_TrackLevel3", 0x6000, 0x3000, true,
          [] (Vantu::VantuInterface& d) -> MachineDataObject& { return d.getKit(); },
          [] (fhemu::VirtualProject& p) { return p.getTrackLevel (2); } },
        { "FX_DelayTime", 0x1000, 0x2000, false,
          [] (Vantu::VantuInterface& d) -> MachineDataObject& { return d.getKit().getFx(); },
          [] (fhemu::VirtualProject& p) { return p.getFxParameter (100).value_or (-1); } },
        { "Settings_TrackMute4", 0, 256, true,
          [] (Vantu::VantuInterface& d) -> MachineDataObject& { return d.getSettings(); },
          [] (fhemu::VirtualProject& p) { return p.isMuted (3) ? 256 : 0; } },
    };
    return edits;
}

// The edits of parameterEdits() as a drop names them, after the device they were made on.
const std::string namedEdits
    = ": FX_DelayTime = 8192, Kit_TrackLevel3 = 12288, Settings_TrackMute4 = 256, T1 Sound_FilterFrequency = 6656";

// A virtual device with its project, which outlives its opens.
struct VirtualKolvane
{
    explicit VirtualKolvane (std::uint64_t u) : uid (u)
    {
        for (const auto& e : parameterEdits())
            EXPECT_FALSE (set (e.id, e.deviceValue).empty()) << e.id;
    }

    std::vector<fhemu::DeviceNotification> set (const std::string& id, int value)
    {
        if (id == "Sound_FilterFrequency")
            return project->setSoundParameter (0, 60, value);
        if (id == "Kit_TrackLevel3")
            return project->setTrackLevel (2, value);
        if (id == "FX_DelayTime")
            return project->setFxParameter (100, value);
        return project->setMute (3, value != 0);
    }

    const std::uint64_t uid;
    std::shared_ptr<fhemu::VirtualProject> project = std::make_shared<fhemu::VirtualProject>();
};

// The model on a device, with the edits of parameterEdits().
class ModelWithEdits : public enginetest::ModelOnADevice
{
public:
    DeviceOpening& open (VirtualKolvane& kolvane)
    {
        return enginetest::ModelOnADevice::open (kolvane.uid, kolvane.project);
    }

    // Until every data object's transmit thread has taken what was queued.
    bool transmitted()
    {
        for (const auto& e : parameterEdits())
            if (! fhtest::transmitLoopWentRound (e.object (device)))
                return false;
        return true;
    }

    void makeEdits()
    {
        for (const auto& e : parameterEdits())
        {
            auto& object = e.object (device);
            const juce::Identifier id (e.id);
            if (! e.fromHost)
            {
                EXPECT_TRUE (object.setValueFromGui (id, e.edit)) << e.id;
                continue;
            }
            int min = 0, max = 0;
            ASSERT_TRUE (object.getRange (id, min, max)) << e.id;
            EXPECT_TRUE (object.setValueFromHost (id, (float) (e.edit - min) / (float) (max - min))) << e.id;
        }
    }

    // Until the device holds every edit. The message thread runs meanwhile: a host
    // write made while a value read from the device holds back its echo goes out
    // when the hold ends there.
    static bool reachedTheDevice (fhemu::VirtualProject& project)
    {
        return fhtest::pumpUntil (
            [&] {
                for (const auto& e : parameterEdits())
                    if (e.onDevice (project) != e.edit)
                        return false;
                return true;
            },
            10s);
    }

    // Each edited parameter's value in the model, and on the device.
    void expectValues (bool edited, fhemu::VirtualProject& project, bool deviceTookTheEdits)
    {
        for (const auto& e : parameterEdits())
        {
            SCOPED_TRACE (e.id);
            int value = -1;
            EXPECT_TRUE (e.object (device).getValue (juce::Identifier (e.id), value));
            EXPECT_EQ (value, edited ? e.edit : e.deviceValue);
            EXPECT_EQ (e.onDevice (project), deviceTookTheEdits ? e.edit : e.deviceValue);
        }
    }
};

// The device the edits are made on, and another.
struct TwoDevices
{
    VirtualKolvane kolvane { kUid };
    VirtualKolvane other { kOtherUid };
};

class ParameterEditsOfADevice : public fhtest::AppTest
{
};

TEST_F (ParameterEditsOfADevice, AnEditMadeWithNoDeviceOpenReachesNoDeviceAndItsDropIsNamed)
{
    fhtest::ScopedLogCapture log;
    TwoDevices devices;
    auto& kolvane = devices.kolvane;
    ModelWithEdits model;
    model.makeEdits();   // at start-up, before the stored device has connected

    auto& opening = model.open (kolvane);
    ASSERT_TRUE (model.transmitted());
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (model.transmitted());
    EXPECT_EQ (opening.numWrites(), 0u) << "the device received none of the edits";
    model.expectValues (false, *kolvane.project, false);
    EXPECT_TRUE (
        log.contains ("Edits never sent are dropped (device c0ffee is opened in its place): no device" + namedEdits));

    // Once the device is open and its model read, an edit of each reaches it.
    model.makeEdits();
    ASSERT_TRUE (ModelWithEdits::reachedTheDevice (*kolvane.project));
    model.expectValues (true, *kolvane.project, true);
    EXPECT_EQ (log.count ("Edits never sent are dropped"), 1);
}

// How the open whose model is not read goes on, and why its edits are dropped
// (empty: they are kept, and go out to the device they were made on).
TEST_F (ParameterEditsOfADevice, AnEditMadeBeforeTheModelIsReadReachesOnlyItsOwnDevice)
{
    struct Case
    {
        const char* what;
        std::function<void (ModelWithEdits&, TwoDevices&)> go;
        std::string dropped;
    };
    const std::vector<Case> cases {
        { "the open reads the model", [] (ModelWithEdits& m, TwoDevices&) { ASSERT_TRUE (m.readModel()); }, {} },
        { "closed, and opened again",
          [] (ModelWithEdits& m, TwoDevices& d) {
              m.close();
              m.open (d.kolvane);
              ASSERT_TRUE (m.readModel());
          },
          {} },
        { "closed, another device opened",
          [] (ModelWithEdits& m, TwoDevices& d) {
              m.close();
              m.open (d.other);
              ASSERT_TRUE (m.readModel());
          },
          "device beef is opened in its place" },
        { "given up", [] (ModelWithEdits& m, TwoDevices&) { m.device.giveUpDevice (kUid); },
          "device c0ffee is no longer chosen" },
        { "the program ends",
          [] (ModelWithEdits& m, TwoDevices&) {
              m.device.programEnds();
              m.device.dropUnsentEdits();
          },
          "the program ends" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fhtest::ScopedLogCapture log;
        TwoDevices devices;
        auto& kolvane = devices.kolvane;
        ModelWithEdits model;
        auto& first = model.open (kolvane);
        ASSERT_TRUE (waitUntil ([&] { return model.pool.getNumJobs() == 0; }, 10s));
        model.makeEdits();
        ASSERT_TRUE (model.transmitted());
        EXPECT_EQ (first.numWrites(), 0u) << "nothing goes out before the model is read";

        c.go (model, devices);
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (model.transmitted());

        if (c.dropped.empty())
        {
            // Out over the values read (the model shows the edits), to the device they were made on.
            ASSERT_TRUE (ModelWithEdits::reachedTheDevice (*kolvane.project));
            model.expectValues (true, *kolvane.project, true);
            EXPECT_FALSE (log.contains ("never sent"));
            continue;
        }

        EXPECT_TRUE (log.contains ("Edits never sent are dropped (" + c.dropped + "): device c0ffee" + namedEdits));
        EXPECT_EQ (log.count ("never sent"), 1);
        EXPECT_EQ (first.numWrites(), 0u);
        for (const auto& e : parameterEdits())
            EXPECT_EQ (e.onDevice (*kolvane.project), e.deviceValue) << e.id;
        if (model.openings.size() > 1)
        {
            EXPECT_EQ (model.openings.back()->numWrites(), 0u);
            model.expectValues (false, *devices.other.project, false);
        }
    }
}
}   // namespace parametereditsofadevice
