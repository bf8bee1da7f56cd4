// What the draggable points of the envelope, shelving and band graphs and of
// the filter response displays show and write, on the panels that hold them
// in the program, with the mouse driven through a window's peer: a device
// value is dropped only while the user holds the point with the button down
// (never while the mouse merely rests on it; a band edge follows it even
// then), and once the user lets go, the point and the value box or knob
// beside it show the model's value, the device's when it changed meanwhile,
// with nothing written back. A drag writes each step as the user made it,
// and only what it moved: the point's other parameter keeps a value the
// device sent meanwhile.
#include "PanelTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"
#include "ui/panels/effects/ReverbPanel.h"
#include "ui/panels/fxblock/MasterAnalogEnvelopePanel.h"
#include "ui/panels/fxblock/ProcessingAmpEnvelopePanel.h"
#include "ui/panels/track/AnalogEnvelopePanel.h"
#include "ui/panels/track/BaseWidthFilterPanel.h"
#include "ui/panels/track/DigitalEnvelopePanel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

// A named namespace: the helpers' names recur in other files of the test
// program's batches.
namespace graphpointrelease
{
using namespace paneltest;

constexpr int analogTrack = 8;   // T9
constexpr int effects = Vantu::Kit::numTracks;

using Start = std::vector<std::pair<juce::Identifier, int>>;   // device values, 0 .. 127

// One draggable point of a graph on the panel that holds it.
struct PointCase
{
    const char* what = "";
    bool onEffects = false;   // the effects block's object, else T9's sound
    juce::Identifier id;
    std::function<std::unique_ptr<juce::Component> (DetachedPanelContext&, MachineDataObject&)> makePanel;
    Start start;
    std::function<juce::Component&(juce::Component& panel)> graph;
    // Where the point is drawn now, in the graph's coordinates.
    std::function<juce::Point<float> (juce::Component& panel)> point;
    juce::Point<float> by;                                     // the drag, in pixels
    std::function<double (juce::Component& panel)> shown;      // the point's value, 0 .. 127
    std::function<double (juce::Component& panel)> boxShows;   // its box's or knob's, 0 .. 127
    int device = 0;                                            // what the device sends meanwhile
    bool followsDeviceWhileHeld = false;                       // a band edge: the drawing follows the device
    // The other parameter of the point's graph, which a drag along the case's
    // axis leaves (none for an envelope point), the value the graph shows of
    // it, and what the device sends of it meanwhile.
    juce::Identifier untouched;
    std::function<double (juce::Component& panel)> untouchedShown;
    int untouchedDevice = 0;
};

PointCase named (const char* what, bool onEffects, const juce::Identifier& id)
{
    PointCase c;
    c.what = what;
    c.onEffects = onEffects;
    c.id = id;
    return c;
}

//==============================================================================
// The envelope drawings: the filter envelope row of T9's filter panel and the
// amp envelope row of T9's amp panel and of the effects block's, whose
// attack-hold-decay drawing shows in mode 0 and whose attack-decay-sustain-
// release drawing in the first mode with sustain.
using EnvelopeGraph = EnvelopePanelGraph<EnvDataInfDecayInfRelease>;
using GraphOf = EnvelopeGraph& (*) (juce::Component& panel);

FilterEnvelopeRow& filterRow (juce::Component& panel)
{
    return dynamic_cast<AnalogEnvelopePanel&> (panel).getEnvelope();
}

AmpEnvelopeRow& ampRow (juce::Component& panel)
{
    if (auto* track = dynamic_cast<AmpEnvelopePanel*> (&panel))
        return track->getEnvelope();
    return dynamic_cast<ProcessingAmpEnvelopePanel&> (panel).getEnvelope();
}

EnvelopeGraph& filterGraph (juce::Component& panel)
{
    return filterRow (panel).getGraph();
}

EnvelopeGraph& sustainGraph (juce::Component& panel)
{
    return ampRow (panel).getSustainGraph();
}

// A handle (EnvelopePath::HandleIndex) of an envelope drawing: where it is
// drawn, and its value.
void takeHandle (PointCase& c, GraphOf graphOf, int handle)
{
    c.graph = [graphOf] (juce::Component& panel) -> juce::Component& { return graphOf (panel); };
    c.point = [graphOf, handle] (juce::Component& panel) {
        const auto& point = graphOf (panel).shape.handles[(size_t) handle];
        return juce::Point<float> (point.x, point.y);
    };
    c.shown = [graphOf, handle] (juce::Component& panel) {
        const auto& data = graphOf (panel).data;
        const int values[] = { data.delay, data.attack, data.decay, data.sustain, data.release };
        return (double) values[handle];
    };
}

PointCase filterPoint (const char* what, FilterEnvelopeRow::Field field, juce::Identifier id, juce::Point<float> by,
                       int device)
{
    auto c = named (what, false, id);
    c.makePanel = [] (DetachedPanelContext& context, MachineDataObject& sound) -> std::unique_ptr<juce::Component> {
        auto panel = std::make_unique<AnalogEnvelopePanel> (context, &sound, analogTrack);
        panel->setParameterIds ({ Sound_FilterAttack, Sound_FilterDecay, Sound_FilterSustain, Sound_FilterRelease,
                                  Sound_FilterResonance, Sound_FilterFrequency, Sound_FilterEnvDepth,
                                  Sound_AnalogFilterType, Sound_FilterEnvDelay, Sound_FilterEnvRestart });
        panel->setBounds (0, 0, 276, 468);
        return panel;
    };
    c.start = { { Sound_FilterEnvDelay, 10 },
                { Sound_FilterAttack, 20 },
                { Sound_FilterDecay, 30 },
                { Sound_FilterSustain, 64 },
                { Sound_FilterRelease, 30 } };
    takeHandle (c, filterGraph, field);   // the row's fields are the drawing's handles
    c.by = by;
    c.boxShows = [field] (juce::Component& panel) { return filterRow (panel).getBox (field).getValue(); };
    c.device = device;
    return c;
}

// A point of an amp envelope drawing, of T9's or the effects block's.
PointCase ampPoint (const char* what, bool onEffects, AmpEnvelopeRow::Field field, bool sustainShown, int device)
{
    using Row = AmpEnvelopeRow;
    const auto ids = onEffects ? std::array { FX_AmpAttack, FX_AmpHold, FX_AmpDecay, FX_AmpSustain, FX_AmpRelease }
                               : std::array { Sound_AmpAttack, Sound_AmpHold, Sound_AmpDecay, Sound_AmpSustain,
                                              Sound_AmpRelease };   // in field order
    auto c = named (what, onEffects, ids[(size_t) field]);
    c.makePanel = [onEffects] (DetachedPanelContext& context, MachineDataObject& object) {
        std::unique_ptr<ParameterPanel> panel;
        if (onEffects)
        {
            auto fxPanel = std::make_unique<ProcessingAmpEnvelopePanel> (context, &object, effects);
            fxPanel->setParameterIds();
            fxPanel->setBounds (0, 0, 227, 465);
            panel = std::move (fxPanel);
        }
        else
        {
            auto trackPanel = std::make_unique<AmpEnvelopePanel> (context, &object, analogTrack);
            trackPanel->setParameterIds();
            trackPanel->setBounds (0, 0, 269, 465);
            panel = std::move (trackPanel);
        }
        return std::unique_ptr<juce::Component> (std::move (panel));
    };
    const int sustainMode = onEffects ? 2 : 1;
    c.start = { { onEffects ? FX_AmpMode : Sound_AmpMode, sustainShown ? sustainMode : 0 },
                { ids[Row::attack], 20 },
                { ids[Row::hold], 40 },
                { ids[Row::decay], 30 },
                { ids[Row::sustain], 64 },
                { ids[Row::release], 30 } };
    if (sustainShown)
    {
        const int handles[] = { EnvelopePath::attackHandle, -1, EnvelopePath::decayHandle, EnvelopePath::sustainHandle,
                                EnvelopePath::releaseHandle };   // in field order
        takeHandle (c, sustainGraph, handles[field]);
    }
    else
    {
        c.graph = [] (juce::Component& panel) -> juce::Component& { return ampRow (panel).getHoldGraph(); };
        c.point = [field] (juce::Component& panel) {
            auto& graph = ampRow (panel).getHoldGraph();
            graph.buildAmpPath (graph.attack / 127.0f, graph.hold / 127.0f, graph.decay / 127.0f);
            const auto& handle = graph.handles[(size_t) field];   // attack, hold, decay
            return juce::Point<float> (handle.x, handle.y);
        };
        c.shown = [field] (juce::Component& panel) {
            const auto& graph = ampRow (panel).getHoldGraph();
            const float values[] = { graph.attack, graph.hold, graph.decay };
            return (double) values[field];
        };
    }
    c.by = field == Row::sustain ? juce::Point<float> (0.0f, 20.0f) : juce::Point<float> (20.0f, 0.0f);
    c.boxShows = [field] (juce::Component& panel) { return ampRow (panel).getBox (field).getValue(); };
    c.device = device;
    return c;
}

//==============================================================================
// The reverb's feedback shelving graph and the knobs beside it. Its frequency
// and level handles lie on one spot, so a drag takes both; a case looks at one.
PointCase shelvingPoint (const char* what, bool frequency, juce::Point<float> by, int device)
{
    const auto reverb = [] (juce::Component& panel) -> ReverbPanel& { return dynamic_cast<ReverbPanel&> (panel); };
    auto c = named (what, true, frequency ? FX_ReverbShelvingFrequency : FX_ReverbShelvingGain);
    c.makePanel = [] (DetachedPanelContext& context, MachineDataObject&) -> std::unique_ptr<juce::Component> {
        auto panel = std::make_unique<ReverbPanel> (context, effects);
        panel->setParameterIds (FX_ReverbPreDelay, FX_ReverbDecayTime, FX_ReverbShelvingFrequency,
                                FX_ReverbShelvingGain, FX_ReverbLpFilter, FX_ReverbHpFilter, FX_ReverbVolume);
        panel->setBounds (0, 0, 700, 240);
        return panel;
    };
    c.start = { { FX_ReverbShelvingFrequency, 40 }, { FX_ReverbShelvingGain, 64 } };
    c.graph = [reverb] (juce::Component& panel) -> juce::Component& { return reverb (panel).getShelvingGraph(); };
    c.point = [reverb, frequency] (juce::Component& panel) {
        auto& graph = reverb (panel).getShelvingGraph();
        graph.createResponsePath();
        const auto& point = graph.controlPoints[frequency ? 0 : 1];
        return juce::Point<float> (point.x, point.y);
    };
    c.by = by;
    c.shown = [reverb, frequency] (juce::Component& panel) {
        const auto& graph = reverb (panel).getShelvingGraph();
        return (double) (frequency ? graph.breakpoints[0].x : graph.breakpoints[1].level);
    };
    c.boxShows = [reverb, frequency] (juce::Component& panel) {
        auto& knob = frequency ? reverb (panel).getFrequencyKnob() : reverb (panel).getGainKnob();
        return knob.getValue() / 256.0;
    };
    c.device = device;
    c.untouched = frequency ? FX_ReverbShelvingGain : FX_ReverbShelvingFrequency;
    c.untouchedShown = [reverb, frequency] (juce::Component& panel) {
        const auto& graph = reverb (panel).getShelvingGraph();
        return (double) (frequency ? graph.breakpoints[1].level : graph.breakpoints[0].x);
    };
    c.untouchedDevice = frequency ? 110 : 90;
    return c;
}

//==============================================================================
// A band edge of the reverb's input graph (start: high-pass, end: low-pass) or
// of the base-width drawing (start: base, end: width). The drawings follow
// device values also while dragged.
PointCase bandEdge (const char* what, bool baseWidth, bool end, int device)
{
    const auto graphOf = [baseWidth] (juce::Component& panel) -> BPFilter& {
        if (baseWidth)
            return dynamic_cast<BaseWidthFilterPanel&> (panel).getDrawing();
        return dynamic_cast<ReverbPanel&> (panel).getInputGraph();
    };
    const auto startId = baseWidth ? Sound_FilterBase : FX_ReverbHpFilter;
    const auto endId = baseWidth ? Sound_FilterWidth : FX_ReverbLpFilter;
    auto c = named (what, ! baseWidth, end ? endId : startId);
    c.makePanel = [baseWidth] (DetachedPanelContext& context, MachineDataObject& object) {
        std::unique_ptr<juce::Component> panel;
        if (baseWidth)
        {
            auto drawing = std::make_unique<BaseWidthFilterPanel> (context, &object, analogTrack);
            drawing->setParameterIds (Sound_FilterBase, Sound_FilterWidth);
            drawing->setBounds (0, 0, 276, 128);
            panel = std::move (drawing);
        }
        else
        {
            auto reverb = std::make_unique<ReverbPanel> (context, effects);
            reverb->setParameterIds (FX_ReverbPreDelay, FX_ReverbDecayTime, FX_ReverbShelvingFrequency,
                                     FX_ReverbShelvingGain, FX_ReverbLpFilter, FX_ReverbHpFilter, FX_ReverbVolume);
            reverb->setBounds (0, 0, 700, 240);
            panel = std::move (reverb);
        }
        return panel;
    };
    c.start = { { startId, 20 }, { endId, 40 } };
    c.graph = [graphOf] (juce::Component& panel) -> juce::Component& { return graphOf (panel); };
    c.point = [graphOf, end] (juce::Component& panel) {
        auto& graph = graphOf (panel);
        graph.createResponsePath();
        const auto& point = graph.controlPoints[end ? 1 : 0];
        return juce::Point<float> (point.x, point.y);
    };
    c.by = { end ? 30.0f : -20.0f, 0.0f };
    const auto valueOf = [graphOf] (bool ofEnd) {
        return [graphOf, ofEnd] (juce::Component& panel) {
            const auto& graph = graphOf (panel);
            return (double) (ofEnd ? graph.bandwidth : graph.breakpoints[0].x);
        };
    };
    c.shown = valueOf (end);
    c.boxShows = [baseWidth, end] (juce::Component& panel) {
        if (baseWidth)
        {
            auto& drawing = dynamic_cast<BaseWidthFilterPanel&> (panel);
            return (end ? drawing.getWidthBox() : drawing.getBaseBox()).getValue();
        }
        auto& reverb = dynamic_cast<ReverbPanel&> (panel);
        return (end ? reverb.getLpKnob() : reverb.getHpKnob()).getValue() / 256.0;
    };
    c.device = device;
    c.followsDeviceWhileHeld = true;
    c.untouched = end ? startId : endId;
    c.untouchedShown = valueOf (! end);
    c.untouchedDevice = end ? 5 : 60;
    return c;
}

//==============================================================================
// The point of a filter response display: T9's analog filter, a T1 to T8
// digital filter (on T9's sound, which holds its parameters too) and the
// effects block's filter. Pressed anywhere, it moves the cutoff sideways and
// the resonance up and down; a case looks at one of them, in whole steps.
enum class Display
{
    analogTrack,
    digitalTrack,
    effectsBlock
};

PointCase displayPoint (const char* what, Display kind, bool frequency, int device)
{
    const bool onEffects = kind == Display::effectsBlock;
    const auto frequencyId = onEffects ? FX_FilterFrequency : Sound_FilterFrequency;
    const auto resonanceId = onEffects ? FX_FilterResonance : Sound_FilterResonance;
    auto c = named (what, onEffects, frequency ? frequencyId : resonanceId);
    c.makePanel = [kind] (DetachedPanelContext& context, MachineDataObject& object) {
        std::unique_ptr<juce::Component> panel;
        if (kind == Display::analogTrack)
        {
            auto analog = std::make_unique<AnalogEnvelopePanel> (context, &object, analogTrack);
            analog->setParameterIds ({ Sound_FilterAttack, Sound_FilterDecay, Sound_FilterSustain, Sound_FilterRelease,
                                       Sound_FilterResonance, Sound_FilterFrequency, Sound_FilterEnvDepth,
                                       Sound_AnalogFilterType, Sound_FilterEnvDelay, Sound_FilterEnvRestart });
            analog->setBounds (0, 0, 276, 468);
            panel = std::move (analog);
        }
        else if (kind == Display::digitalTrack)
        {
            auto digital = std::make_unique<DigitalEnvelopePanel> (context, &object, 0);
            digital->setParameterIds ({ Sound_FilterAttack, Sound_FilterDecay, Sound_FilterSustain, Sound_FilterRelease,
                                        Sound_FilterEnvRestart, Sound_FilterResonance, Sound_FilterFrequency,
                                        Sound_FilterEnvDepth, Sound_DigitalFilterType, Sound_FilterEnvDelay });
            digital->setBounds (0, 0, 276, 312);
            panel = std::move (digital);
        }
        else
        {
            auto master = std::make_unique<MasterAnalogEnvelopePanel> (context, &object, effects);
            master->setParameterIds ({ FX_FilterAttack, FX_FilterDecay, FX_FilterSustain, FX_FilterRelease,
                                       FX_FilterEnvRestart, FX_FilterResonance, FX_FilterFrequency, FX_FilterEnvDepth,
                                       FX_FilterType, FX_FilterEnvDelay });
            master->setBounds (0, 0, 276, 468);
            panel = std::move (master);
        }
        return panel;
    };
    // Type 0: a low pass on each.
    const auto typeId = kind == Display::analogTrack ? Sound_AnalogFilterType
        : kind == Display::digitalTrack              ? Sound_DigitalFilterType
                                                     : FX_FilterType;
    c.start = { { typeId, 0 }, { frequencyId, 40 }, { resonanceId, 20 } };
    const auto displayOf = [kind] (juce::Component& panel) -> corvanel::FilterResponseDisplay& {
        if (kind == Display::analogTrack)
            return dynamic_cast<AnalogEnvelopePanel&> (panel).getDisplay();
        if (kind == Display::digitalTrack)
            return dynamic_cast<DigitalEnvelopePanel&> (panel).getDisplay();
        return dynamic_cast<MasterAnalogEnvelopePanel&> (panel).getDisplay();
    };
    c.graph = [displayOf] (juce::Component& panel) -> juce::Component& { return displayOf (panel); };
    c.point = [displayOf] (juce::Component& panel) { return displayOf (panel).getLocalBounds().getCentre().toFloat(); };
    c.by = frequency ? juce::Point<float> (20.0f, 0.0f) : juce::Point<float> (0.0f, -20.0f);
    const auto valueOf = [displayOf] (bool ofFrequency) {
        return [displayOf, ofFrequency] (juce::Component& panel) {
            const auto& display = displayOf (panel);
            return std::floor ((double) (ofFrequency ? display.cutoff : display.resonance));
        };
    };
    c.shown = valueOf (frequency);
    c.boxShows = [kind, frequency] (juce::Component& panel) {
        juce::Slider* box = nullptr;
        if (kind == Display::digitalTrack)
        {
            auto& digital = dynamic_cast<DigitalEnvelopePanel&> (panel);
            box = frequency ? &digital.getFrequencyBox() : &digital.getResonanceBox();
        }
        else
        {
            auto& analog = dynamic_cast<AnalogFilterPanel&> (panel);
            box = frequency ? &analog.getFrequencyBox() : &analog.getResonanceBox();
        }
        return std::floor (box->getValue() / 256.0);
    };
    c.device = device;
    c.untouched = frequency ? resonanceId : frequencyId;
    c.untouchedShown = valueOf (! frequency);
    c.untouchedDevice = frequency ? 90 : 100;
    return c;
}

std::vector<PointCase> graphPoints()
{
    using F = FilterEnvelopeRow;
    using A = AmpEnvelopeRow;
    const bool track = false, fxBlock = true;
    const bool holdDrawing = false, sustainDrawing = true;
    return {
        filterPoint ("filter delay", F::delay, Sound_FilterEnvDelay, { 20.0f, 0.0f }, 100),
        filterPoint ("filter attack", F::attack, Sound_FilterAttack, { 20.0f, 0.0f }, 100),
        filterPoint ("filter decay", F::decay, Sound_FilterDecay, { 20.0f, 0.0f }, 5),
        filterPoint ("filter sustain", F::sustain, Sound_FilterSustain, { 0.0f, 20.0f }, 120),
        filterPoint ("filter release", F::release, Sound_FilterRelease, { 20.0f, 0.0f }, 5),
        ampPoint ("amp attack, hold drawing", track, A::attack, holdDrawing, 100),
        ampPoint ("amp hold", track, A::hold, holdDrawing, 100),
        ampPoint ("amp decay, hold drawing", track, A::decay, holdDrawing, 100),
        ampPoint ("amp attack, sustain drawing", track, A::attack, sustainDrawing, 100),
        ampPoint ("amp decay, sustain drawing", track, A::decay, sustainDrawing, 5),
        ampPoint ("amp sustain", track, A::sustain, sustainDrawing, 120),
        ampPoint ("amp release", track, A::release, sustainDrawing, 5),
        // The effects block's attack-hold-decay drawing writes through its boxes, one message later.
        ampPoint ("effects amp attack", fxBlock, A::attack, holdDrawing, 100),
        ampPoint ("effects amp hold", fxBlock, A::hold, holdDrawing, 100),
        ampPoint ("effects amp sustain", fxBlock, A::sustain, sustainDrawing, 120),
        shelvingPoint ("shelving point's frequency", true, { 20.0f, 0.0f }, 100),
        shelvingPoint ("shelving point's gain", false, { 0.0f, 10.0f }, 120),
        bandEdge ("reverb input's high-pass", false, false, 60),
        bandEdge ("reverb input's low-pass", false, true, 100),
        bandEdge ("base", true, false, 60),
        bandEdge ("width", true, true, 100),
        displayPoint ("analog track filter's frequency", Display::analogTrack, true, 100),
        displayPoint ("analog track filter's resonance", Display::analogTrack, false, 100),
        displayPoint ("digital track filter's frequency", Display::digitalTrack, true, 100),
        displayPoint ("digital track filter's resonance", Display::digitalTrack, false, 100),
        displayPoint ("effects filter's frequency", Display::effectsBlock, true, 100),
        displayPoint ("effects filter's resonance", Display::effectsBlock, false, 100),
    };
}

//==============================================================================
// The mouse as the window's peer reports it; queued messages run after each event.
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& windowToUse) : window (windowToUse) {}

    void move (juce::Component& c, juce::Point<float> at) { send (c, at, {}); }
    // Long after the last press: never a double-click.
    void press (juce::Component& c, juce::Point<float> at)
    {
        time += 2000;
        send (c, at, edit::left);
    }
    // thenMessages false: the next event comes in the same batch, no message between.
    void drag (juce::Component& c, juce::Point<float> at, bool thenMessages = true)
    {
        send (c, at, edit::left, thenMessages);
    }
    void release (juce::Component& c, juce::Point<float> at) { send (c, at, {}); }

private:
    void send (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, bool thenMessages = true)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr) << "the window is not on the desktop";
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, window.getLocalPoint (&c, at), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time += 20);
        if (thenMessages)
            fhtest::pumpFor (std::chrono::milliseconds (5));
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// The last value written to the identifier, or none.
std::optional<int> lastWritten (const std::vector<Write>& writes, const juce::Identifier& id)
{
    const auto last = std::find_if (writes.rbegin(), writes.rend(), [&] (const Write& w) { return w.id == id; });
    return last == writes.rend() ? std::nullopt : std::optional<int> (last->value);
}

// T9's sound with the fixture's recorder, and the effects block with one of its own.
class GraphPointReleaseTest : public TrackAndEffectsTest<PointCase>
{
protected:
    GraphPointReleaseTest() : TrackAndEffectsTest (analogTrack) {}

    static int startOf (const PointCase& c)
    {
        for (const auto& [id, value] : c.start)
            if (id == c.id)
                return value;
        return -1;
    }

    // The case's panel in the window, showing the device's start values.
    std::unique_ptr<juce::Component> showStart (const PointCase& c)
    {
        for (const auto& [id, value] : c.start)
            recorderOf (c).showFromDevice (id, value << 8);
        auto panel = c.makePanel (context, objectOf (c));
        window.setSize (panel->getWidth(), panel->getHeight());
        window.addAndMakeVisible (*panel);
        poll();
        pump();
        recorderOf (c).clear();
        return panel;
    }

    // Moves onto the case's point, presses and drags it in two moves; the
    // second, batched, without the messages after it. Gives where it ends.
    juce::Point<float> pressAndDrag (const PointCase& c, juce::Component& panel, bool batched)
    {
        auto& graph = c.graph (panel);
        const auto from = c.point (panel);
        mouse.move (graph, from);
        mouse.press (graph, from);
        mouse.drag (graph, from + c.by * 0.5f);
        mouse.drag (graph, from + c.by, ! batched);
        return from + c.by;
    }

    ShownWindow window;
    PeerMouse mouse { window };   // one for all cases: its clock runs on
};

// The device changes the parameter while the user holds the point: the poll
// reports it once, the box or knob shows it and the point drops it. Let go,
// the point shows it too, and the user's value is not written back over it.
TEST_F (GraphPointReleaseTest, AValueTheDeviceSentDuringADragShowsOnThePointOnceTheUserLetsGo)
{
    for (const auto& c : graphPoints())
    {
        SCOPED_TRACE (c.what);
        auto panel = showStart (c);
        ASSERT_EQ (c.shown (*panel), startOf (c));
        ASSERT_NE (startOf (c), c.device);

        const auto to = pressAndDrag (c, *panel, false);
        const double dragged = c.shown (*panel);
        ASSERT_NE (dragged, startOf (c)) << "the drag moves the point";
        ASSERT_NE (dragged, c.device);
        ASSERT_FALSE (recorderOf (c).writes().empty()) << "the drag writes";

        recorderOf (c).showFromDevice (c.id, c.device << 8);
        poll();
        if (c.followsDeviceWhileHeld)
            EXPECT_EQ (c.shown (*panel), c.device) << "the drawing follows the device";
        else
            EXPECT_EQ (c.shown (*panel), dragged) << "the drag wins while it lasts";
        EXPECT_EQ (c.boxShows (*panel), c.device) << "the box follows the device";

        recorderOf (c).clear();
        mouse.release (c.graph (*panel), to);
        pump();
        EXPECT_EQ (c.shown (*panel), c.device);
        EXPECT_EQ (c.boxShows (*panel), c.device);

        poll();
        pump();
        EXPECT_EQ (c.shown (*panel), c.device);
        EXPECT_EQ (modelValue (c), c.device << 8);
        EXPECT_TRUE (recorderOf (c).writes().empty()) << "nothing goes back to the device";
    }
}

// Without a device change, the point let go shows the value the drag wrote:
// the last move's, also where it is written one message after the move (the
// effects block's attack-hold-decay drawing, the shelving graph) and the
// release comes before that message. The release adds no write.
TEST_F (GraphPointReleaseTest, ReleasingADragKeepsTheLastValueWrittenAndWritesNothingMore)
{
    for (const auto& c : graphPoints())
    {
        SCOPED_TRACE (c.what);
        auto panel = showStart (c);

        const auto to = pressAndDrag (c, *panel, true);
        const auto dragged = (int) c.shown (*panel);
        ASSERT_NE (dragged, startOf (c)) << "the drag moves the point";
        mouse.release (c.graph (*panel), to);
        pump();
        const auto writes = recorderOf (c).writes();
        const auto last = lastWritten (writes, c.id);
        ASSERT_TRUE (last.has_value());
        const int written = modelValue (c);
        EXPECT_EQ (*last, written);
        EXPECT_EQ (written >> 8, dragged) << "the last move is written";
        EXPECT_EQ (c.shown (*panel), written >> 8);
        EXPECT_EQ (c.boxShows (*panel), written >> 8);

        poll();
        pump();
        EXPECT_EQ (recorderOf (c).writes().size(), writes.size()) << "the release writes nothing";
        EXPECT_EQ (c.shown (*panel), written >> 8);
    }
}

// The mouse resting on a point, its button up, drops nothing: the point
// shows the device's value with its box.
TEST_F (GraphPointReleaseTest, APointUnderTheMouseShowsTheDevicesValue)
{
    for (const auto& c : graphPoints())
    {
        SCOPED_TRACE (c.what);
        auto panel = showStart (c);

        mouse.move (c.graph (*panel), c.point (*panel));
        recorderOf (c).showFromDevice (c.id, c.device << 8);
        poll();
        pump();
        EXPECT_EQ (c.shown (*panel), c.device);
        EXPECT_EQ (c.boxShows (*panel), c.device);
        EXPECT_TRUE (recorderOf (c).writes().empty());
    }
}

// The device sends a value of the parameter after the drag's last step but
// before that step is written (the effects block's attack-hold-decay drawing
// writes through its box one message later): the step is written as the user
// made it, and the device's value is not written back. Let go, the point
// shows the model's value.
TEST_F (GraphPointReleaseTest, AStepIsWrittenAsTheUserMadeItThoughTheDeviceSendsAValueBeforeTheWrite)
{
    for (const auto& c : graphPoints())
    {
        SCOPED_TRACE (c.what);
        auto panel = showStart (c);

        const auto to = pressAndDrag (c, *panel, true);
        const auto step = (int) c.shown (*panel);
        ASSERT_NE (step, startOf (c)) << "the drag moves the point";
        recorderOf (c).showFromDevice (c.id, c.device << 8);
        poll();
        pump();
        const auto writes = recorderOf (c).writes();
        const auto last = lastWritten (writes, c.id);
        ASSERT_TRUE (last.has_value());
        EXPECT_EQ (*last >> 8, step) << "the user's step is written";
        for (const auto& w : writes)
            EXPECT_NE (w, (Write { c.id, c.device << 8 })) << "the device's value is not written back";

        mouse.release (c.graph (*panel), to);
        pump();
        EXPECT_EQ (c.shown (*panel), modelValue (c) >> 8);
        EXPECT_EQ (c.boxShows (*panel), modelValue (c) >> 8);
    }
}

// A drag along one axis of a point that stands for two parameters writes
// only the one it moves: the other keeps the value the device sends
// meanwhile, whether the panel has shown it yet or not, and is never written.
// A press and a move along one axis leave the other where it was (the
// shelving point is drawn on a rounded corner beside its values).
TEST_F (GraphPointReleaseTest, ADragWritesOnlyWhatTheUserMoves)
{
    for (const auto& c : graphPoints())
    {
        if (! c.untouched.isValid())
            continue;
        SCOPED_TRACE (c.what);
        auto panel = showStart (c);
        const auto untouchedStart = c.untouchedShown (*panel);
        ASSERT_NE (untouchedStart, c.untouchedDevice);

        auto& graph = c.graph (*panel);
        const auto from = c.point (*panel);
        mouse.move (graph, from);
        mouse.press (graph, from);
        mouse.drag (graph, from + c.by * 0.5f);
        EXPECT_EQ (c.untouchedShown (*panel), untouchedStart) << "the drag leaves it";
        // Stored before the panel's poll reports it: the panel shows the old value.
        recorderOf (c).showFromDevice (c.untouched, c.untouchedDevice << 8);
        mouse.drag (graph, from + c.by);
        poll();
        mouse.drag (graph, from + c.by * 1.5f);
        mouse.release (graph, from + c.by * 1.5f);
        pump();
        poll();
        pump();

        bool moved = false;
        for (const auto& w : recorderOf (c).writes())
        {
            EXPECT_NE (w.id, c.untouched) << "written: 0x" << juce::String::toHexString (w.value);
            moved = moved || w.id == c.id;
        }
        EXPECT_TRUE (moved) << "the drag writes what it moves";
        int untouchedValue = 0;
        objectOf (c).getValue (c.untouched, untouchedValue);
        EXPECT_EQ (untouchedValue, c.untouchedDevice << 8) << "the device's value stays";
        EXPECT_EQ (c.untouchedShown (*panel), c.untouchedDevice);
    }
}
}   // namespace graphpointrelease
