// T1's sound renamed in the real editor just before a read of the sound, or of
// its setup record, is asked: by the model (updateSound, updateSoundSetup), or
// by the device, which changed another field of the record (its tags) and says
// so. Against the emulator's virtual Kolvane, the device model's clock driven by
// the test, in turn: the record with the new name goes out at once, before the
// read; it waits for its turn (one a second) while the read is answered with the
// device's older name; its turn comes once the device has made that answer and
// before it arrives (the device holds it), so the answer is older than the
// record. Forty renames each: none is lost, none is shown old (the model and the
// editor's name field never show an older name once it is typed), the device
// takes each, a record that waited keeps the device's own change of its tags, and
// a later edit of another field of the record never sends an older name.
#include "EditorOnT1.h"

#include "engine/AsyncDataType.h"
#include "support/TransmitLoop.h"

#include <ostream>
#include <string>
#include <vector>

// A named namespace: the helpers' names recur in other files of the test
// program's batches.
namespace editortest::renamesbeforearead
{
enum class Read
{
    sound,
    setup,
    devicesNotice
};

// Where the record with the new name stands when the read is answered.
enum class Order
{
    atOnce,                    // its turn has come: out before the read is asked
    waitingForItsTurn,         // it waits for its turn while the read is answered
    whileTheAnswerIsOnItsWay   // its turn comes after the device made its answer and before the answer arrives
};

std::string orderText (Order order)
{
    const char* const texts[] = { "the record out at once", "the record waiting for its turn",
                                  "the record's turn while the answer is on its way" };
    return texts[(int) order];
}

class RenamesBeforeARead : public EditorOnT1, public ::testing::WithParamInterface<Read>
{
protected:
    void SetUp() override { openT1OnADrivenClock(); }

    // The reads the device has been asked for.
    std::size_t readsAsked()
    {
        std::size_t reads = 0;
        for (const auto& t : h->device()->dataServer.received().transactions())
            reads += t.header.command == 0x20 ? 1 : 0;
        return reads;
    }

    // Asks for the read of the case; the device's tags (a field of the record)
    // change with the device's notice.
    void askForTheRead (int run)
    {
        auto& device = h->processor().getDeviceInterface();
        switch (GetParam())
        {
            case Read::sound: device.updateSound (editedTrack); break;
            case Read::setup: device.updateSoundSetup (editedTrack); break;
            case Read::devicesNotice:
                ASSERT_TRUE (h->announce (h->project().setSoundTags (editedTrack, tagsOf (run))));
                break;
        }
    }
    static std::uint32_t tagsOf (int run) { return 0x10u + (std::uint32_t) run; }

    // The data type of the read (a device's notice of its setup has the setup read).
    std::uint8_t readType() const
    {
        return GetParam() == Read::sound ? AsyncDataType::sound : AsyncDataType::soundSetup;
    }

    // The names in the setup records the device received since the mark, in order.
    std::vector<std::string> namesSent (std::size_t mark)
    {
        std::vector<std::string> out;
        for (const auto& t : h->writesSince (mark))
            if (t.header.command == 0x10 && t.header.subType == AsyncDataType::soundSetup)
            {
                fhemu::records::SoundSetup sent;
                out.push_back (fhemu::records::decodeSoundSetup (t.payload, sent) ? sent.name : "(malformed)");
            }
        return out;
    }

    static juce::String nameOf (int run) { return "RENAME " + juce::String (run); }
};

TEST_P (RenamesBeforeARead, NoneIsLostOrShownOldAndALaterRecordKeepsTheLast)
{
    auto& editor = showName();
    auto& responder = h->device()->device->getResponder();
    const bool devicesNotice = GetParam() == Read::devicesNotice;
    const auto start = h->markWrites();
    constexpr int renames = 40;
    for (int run = 0; run < renames; ++run)
    {
        const auto order = (Order) (run % 3);
        SCOPED_TRACE ("run " + std::to_string (run) + ", " + orderText (order));
        const auto name = nameOf (run);
        // Nothing may show an older name once it is typed.
        juce::StringArray shownOld;
        const auto watch = [&] {
            h->tick();
            if (modelName() != name)
                shownOld.addIfNotAlreadyThere ("model: " + modelName());
            if (editor.getText() != name)
                shownOld.addIfNotAlreadyThere ("name field: " + editor.getText());
        };
        const auto onDevice = [&] { return juce::String (setupOnDevice().name); };
        const auto reads = readsAsked();
        const auto readAnswered = [&] {
            return h->pumpUntil (
                [&] {
                    watch();
                    return readsAsked() > reads && h->processor().getNumDeviceJobs() == 0;
                },
                10s);
        };

        // The record of the last run went out at the clock's time now: unless the
        // clock moves a second on, this one waits for its turn.
        if (order == Order::atOnce)
            h->advanceModelClock (1000);
        typeName (name);
        ASSERT_EQ (modelName(), name);
        switch (order)
        {
            case Order::atOnce:
            case Order::waitingForItsTurn:
                askForTheRead (run);
                ASSERT_TRUE (readAnswered()) << "the read was never asked for and answered";
                if (order == Order::waitingForItsTurn)
                    h->advanceModelClock (1000);
                break;
            case Order::whileTheAnswerIsOnItsWay:
                // The device makes its answer when the read comes, and holds it.
                responder.holdAnswers (readType());
                askForTheRead (run);
                ASSERT_TRUE (h->pumpUntil (
                    [&] {
                        watch();
                        return responder.numHeldAnswers() > 0;
                    },
                    10s))
                    << "the read never came";
                h->advanceModelClock (1000);
                if (devicesNotice)
                {
                    // The record waits for the read the device asked for.
                    EXPECT_TRUE (fhtest::transmitLoopWentRound (sound()));
                }
                else
                {
                    EXPECT_TRUE (h->pumpUntil (
                        [&] {
                            watch();
                            return onDevice() == name;
                        },
                        10s))
                        << "the record never went out while the read's answer was held";
                }
                responder.releaseHeldAnswers();
                ASSERT_TRUE (readAnswered()) << "the held answer never came";
                break;
        }

        EXPECT_TRUE (settlesOn ([&] {
            watch();
            return onDevice() == name && modelName() == name && editor.getText() == name;
        })) << "device "
            << onDevice() << ", model " << modelName() << ", name field " << editor.getText();
        EXPECT_TRUE (shownOld.isEmpty()) << "shown after the rename: " << shownOld.joinIntoString (", ").toStdString();
        if (devicesNotice)
        {
            int tags = -1;
            sound().getValue (Sound_Tags, tags);
            EXPECT_EQ ((std::uint32_t) tags, setupOnDevice().tags) << "the model holds the device's tags";
            // Where the record waited when the device's notice came, it carried the device's tags.
            if (order != Order::atOnce)
            {
                EXPECT_EQ (setupOnDevice().tags, tagsOf (run)) << "the record went out over the device's tags";
            }
        }
    }

    // A later edit of another field of the record: the record keeps the last name.
    h->advanceModelClock (1000);
    const int amount = typePortamento (setupOnDevice().portamentoAmount == 51 ? 52 : 51);
    ASSERT_TRUE (h->pumpUntil ([&] { return setupOnDevice().portamentoAmount == amount; }, 10s));
    EXPECT_EQ (juce::String (setupOnDevice().name), nameOf (renames - 1));

    // Every record sent carries a name no older than one sent before it.
    const auto sent = namesSent (start);
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.back(), nameOf (renames - 1).toStdString());
    int newest = -1;
    for (const auto& n : sent)
    {
        const auto text = juce::String (n);
        ASSERT_TRUE (text.startsWith ("RENAME ")) << "a record went out with the name " << n;
        const int run = text.fromFirstOccurrenceOf (" ", false, false).getIntValue();
        EXPECT_GE (run, newest) << "a record went out with an older name: " << ::testing::PrintToString (sent);
        newest = std::max (newest, run);
    }
}

std::string readName (const ::testing::TestParamInfo<Read>& info)
{
    const char* const names[] = { "OfTheSound", "OfTheSetupRecord", "TheDeviceAsksForAfterAChangeOfItsOwn" };
    return names[(int) info.param];
}

void PrintTo (Read read, std::ostream* os)
{
    *os << readName (::testing::TestParamInfo<Read> (read, 0));
}

INSTANTIATE_TEST_SUITE_P (Reads, RenamesBeforeARead, ::testing::Values (Read::sound, Read::setup, Read::devicesNotice),
                          readName);
}   // namespace editortest::renamesbeforearead
