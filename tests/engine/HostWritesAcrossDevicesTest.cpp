// Host writes made with no pause while two devices are opened and closed in turn
// (as the processor opens and closes them) reach only the device they were made
// for, in the open they were made in: none of the writes that wait in a data
// object's queue or its decider, in the I/O processor's queue or in a frame when a
// device closes goes out to the device opened next, nor to the same device when
// it comes back. Also with the data objects' transmit threads starved, so that
// much is queued when a device closes. Against two virtual devices of the engine
// emulator; what each open received is read from the emulator.
#include "ModelOnADevice.h"

#include "support/TestEnvironment.h"
#include "support/ThreadStarver.h"

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace hostwritesacrossdevices
{
using namespace std::chrono_literals;

constexpr std::uint64_t deviceA = 0xa1, deviceB = 0xb2;
// Opens in turn, A, B, A, ...: one device change after each but the last.
constexpr int numOpens = 17;

struct HostParameter
{
    MachineDataObject* object;
    juce::Identifier id;
};

// What a host automates: two parameters of each track's sound, of machines the
// tracks do not run. A read's answer begins no hold: the open's read holds none
// of the host's writes back.
std::vector<HostParameter> automatedParameters (Vantu::VantuInterface& device)
{
    std::vector<HostParameter> out;
    for (int t = 0; t < Vantu::Kit::numTracks; ++t)
        for (const char* id : { "Sound_NoiseGenLevel", "Sound_OhClassicLevel" })
            out.push_back ({ device.getKit().getSound (t), juce::Identifier (id) });
    return out;
}

// Each open's writes have values of a band of their own: value / width is the open's number.
struct Bands
{
    explicit Bands (const std::vector<HostParameter>& parameters)
    {
        int span = std::numeric_limits<int>::max();
        for (const auto& p : parameters)
        {
            int min = 0, max = 0;
            EXPECT_TRUE (p.object->getRange (p.id, min, max));
            EXPECT_EQ (min, 0);
            span = std::min (span, max + 1);
        }
        width = span / numOpens;
    }

    int value (int open, int step) const { return open * width + step % width; }
    int openOf (int value) const { return value / width; }

    int width = 1;
};

// Host threads writing the parameters in turn with no pause, each value in the
// band of the open whose number the driver set (it changes it only while no
// device is open). A write during which the number changed was made as the
// devices changed: which open it belongs to is the model's to say, and it is
// only noted.
class HostWriters
{
public:
    HostWriters (std::vector<HostParameter> p, Bands b) : parameters (std::move (p)), bands (b) {}

    ~HostWriters() { stop(); }

    void start (int count)
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back ([this, i] { write (i); });
    }

    void stop()
    {
        stopping = true;
        for (auto& t : threads)
            t.join();
        threads.clear();
    }

    // The values of the writes made while the devices changed.
    std::set<int> changing() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return changingValues;
    }

    std::atomic<int> open { 0 };
    std::atomic<long> writes { 0 };

private:
    void write (int thread)
    {
        int step = thread * 7;
        while (! stopping.load())
        {
            const int before = open.load();
            const auto& p = parameters[static_cast<std::size_t> (step) % parameters.size()];
            const int value = bands.value (before, step / static_cast<int> (parameters.size()));
            int min = 0, max = 0;
            p.object->getRange (p.id, min, max);
            p.object->setValueFromHost (p.id, (float) (value - min) / (float) (max - min));
            if (open.load() != before)
            {
                const std::lock_guard<std::mutex> sl (lock);
                changingValues.insert (value);
            }
            ++step;
            ++writes;
        }
    }

    const std::vector<HostParameter> parameters;
    const Bands bands;
    std::atomic<bool> stopping { false };
    std::vector<std::thread> threads;
    mutable std::mutex lock;
    std::set<int> changingValues;
};

struct Scenario
{
    const char* name;
    bool starved;
};

void PrintTo (const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class HostWritesAcrossDevices : public fhtest::AppTest, public ::testing::WithParamInterface<Scenario>
{
};
TEST_P (HostWritesAcrossDevices, NoWriteReachesAnotherDeviceOrAnotherOpen)
{
    const bool starved = GetParam().starved;
    auto projectA = std::make_shared<fhemu::VirtualProject>(), projectB = std::make_shared<fhemu::VirtualProject>();
    enginetest::ModelOnADevice model;
    const auto parameters = automatedParameters (model.device);
    const Bands bands (parameters);
    ASSERT_GT (bands.width, 1000);
    // Starved, the transmit threads drain their queues slowly: much waits in them when a device closes.
    std::unique_ptr<fhtest::ThreadStarver> starver;
    if (starved)
        starver = std::make_unique<fhtest::ThreadStarver>();

    HostWriters writers (parameters, bands);
    writers.start (2);
    for (int open = 0; open < numOpens; ++open)
    {
        SCOPED_TRACE (open);
        writers.open = open;   // no device is open
        const bool a = open % 2 == 0;
        auto& opening = model.open (a ? deviceA : deviceB, a ? projectA : projectB);
        ASSERT_TRUE (model.readModel());
        // The writes of this open go out to it meanwhile; the open ends when some
        // have. Starved, the transmit threads are starved only once one has: the
        // open's reads and its first write are decided under the data objects'
        // locks, which a starved transmit thread may hold for as long as it is
        // parked. Then much piles up in the queues until the device closes.
        const long made = writers.writes.load();
        const auto ownWrites = [&] {
            int own = 0;
            for (const auto& w : opening.writes())
                own += bands.openOf (FhAsyncParamData::fromWire (w.payload.data()).value) == open ? 1 : 0;
            return own;
        };
        EXPECT_TRUE (fhtest::pumpUntil (
            [&] { return ownWrites() >= (starved ? 1 : 100) && writers.writes.load() > made + 10000; }, 10s));
        if (starver != nullptr)
        {
            EXPECT_EQ (starver->starve ("MachineDataObject", 15), 15u);
            fhtest::pumpFor (300ms);
            starver->release();   // they see at once that they are to stop
        }
        model.close();
    }
    writers.stop();

    // Every write an open received is of that open, but those made while the devices changed.
    const auto changing = writers.changing();
    long received = 0, foreign = 0, ofTheOtherDevice = 0;
    for (int open = 0; open < numOpens; ++open)
        for (const auto& w : model.openings[static_cast<std::size_t> (open)]->writes())
        {
            const int value = FhAsyncParamData::fromWire (w.payload.data()).value;
            ++received;
            if (bands.openOf (value) == open || changing.count (value) > 0)
                continue;
            ++foreign;
            ofTheOtherDevice += (bands.openOf (value) - open) % 2 != 0 ? 1 : 0;
        }
    EXPECT_EQ (foreign, 0) << ofTheOtherDevice << " of them of the other device; " << received << " writes received, "
                           << writers.writes.load() << " made, " << changing.size() << " while the devices changed";
    EXPECT_GT (received, 0);
}

INSTANTIATE_TEST_SUITE_P (TransmitThreads, HostWritesAcrossDevices,
                          ::testing::Values (Scenario { "AtTheirPriority", false }, Scenario { "Starved", true }),
                          [] (const auto& info) { return std::string (info.param.name); });
}   // namespace hostwritesacrossdevices
