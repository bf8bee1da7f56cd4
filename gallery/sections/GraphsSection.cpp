/*
 * Shows filter, delay, envelope and LFO graphs with fixed parameters and registers them as one
 * gallery section. Small builder functions turn plain numbers into a lambda that sets up one
 * graph, and captionedGraph attaches that lambda to the graph's caption holder, to be run after
 * layout. The lambdas hold copies of their values, since they run long after the builder has
 * returned. The entries collect the results with list and place them in a row with stripOf.
 * Handles and the line grid have small component classes of their own, as they are not captioned
 * graphs.
 */
#include "GallerySection.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/graphs/AmpEnvelopeGraph.h"
#include "ui/widgets/graphs/DelayRingGraph.h"
#include "ui/widgets/graphs/EnvelopePanelGraph.h"
#include "ui/widgets/graphs/FilterGraph.h"
#include "ui/widgets/graphs/GraphPoint.h"
#include "ui/widgets/graphs/LFOSelector.h"
#include "ui/widgets/graphs/LineGridComponent.h"
#include "ui/widgets/graphs/MasterFilterComponent.h"
#include "ui/widgets/graphs/MultimodeFilterComponent.h"

namespace gallery
{
namespace
{
    // One graph of the given hue with a caption; the state is applied after every layout.
    template <typename Graph>
    std::unique_ptr<juce::Component> captionedGraph (juce::String caption, int hue, std::function<void (Graph&)> apply)
    {
        auto graph = std::make_unique<Graph>();
        graph->setHue (hue);
        auto& shown = *graph;
        // The reference stays valid after the move, because moving a unique_ptr hands over the
        // pointer and leaves the graph where it is. The callback goes to the same Captioned that
        // receives the graph, and must not be called once the graph is gone. The callback may run
        // many times, so apply should set absolute values and not add to earlier ones.
        return std::make_unique<Captioned> (std::move (caption), std::move (graph), [&shown, apply] { apply (shown); });
    }

    // Takes the vector by value because the components are moved out of it. One width serves every
    // item, so rows with mixed widths fill a Strip directly.
    std::unique_ptr<juce::Component> stripOf (std::vector<std::unique_ptr<juce::Component>> items, int width = 0)
    {
        auto strip = std::make_unique<Strip>();
        for (auto& item : items)
            strip->add (std::move (item), width);
        return strip;
    }

    // Exists because a braced initialiser list can only copy its elements, and a unique_ptr cannot
    // be copied. The comma fold pushes the items from left to right, so the row keeps the order of
    // the arguments, even though C++ does not fix the order in which those arguments are built.
    template <typename... Items>
    std::vector<std::unique_ptr<juce::Component>> list (Items... items)
    {
        std::vector<std::unique_ptr<juce::Component>> result;
        (result.push_back (std::move (items)), ...);
        return result;
    }

    using corvanel::MasterFilterComponent;
    using corvanel::MultimodeFilterComponent;

    // Cutoff is given in small steps and multiplied by 256 for the graph, so 64 becomes 16384.
    // Resonance and gain are passed on unscaled. Gain defaults to 0 and is given only by the EQ
    // samples.
    std::unique_ptr<juce::Component> multimode (juce::String caption, int type, float cutoff, float resonance,
                                                float gain = 0.0f)
    {
        return captionedGraph<MultimodeFilterComponent> (caption, 11, [=] (MultimodeFilterComponent& d) {
            d.setFilterType (type);
            d.setCutoff (cutoff * 256.0f);
            d.setResonance (resonance);
            d.setGain (gain);
        });
    }

    std::unique_ptr<juce::Component> master (juce::String caption, int type, float cutoff, float resonance)
    {
        return captionedGraph<MasterFilterComponent> (caption, 11, [=] (MasterFilterComponent& d) {
            // The same factor of 256 as in multimode. Fractions survive it, as the value is a
            // float: 64.3 becomes about 16460.8.
            d.setCutoff (cutoff * 256.0f);
            d.setResonance (resonance);
            d.setFilterType (type);
        });
    }

    // The captions show the scale of the time value: 128 is a whole note, so 32 is 1/4, 8 is 1/16
    // and 24 is 3/16, a dotted eighth. Fractions such as 5.5 are allowed because the parameter is
    // a double.
    std::unique_ptr<juce::Component> delay (juce::String caption, double time, double feedback, double width,
                                            bool pingPong)
    {
        return captionedGraph<DelayRingGraph> (caption, 11, [=] (DelayRingGraph& d) {
            d.setTime (time);
            d.setFeedback (feedback);
            d.setStereoWidth (width);
            // The setter is given a number, so the flag is turned into 1 or 0.
            d.setPingPong (pingPong ? 1 : 0);
        });
    }

    using PanelGraph = EnvelopePanelGraph<EnvDataInfDecayInfRelease>;

    // The last three parameters are optional and positional, so a caller who wants reset must also
    // spell out the delay value and showDelay.
    std::unique_ptr<juce::Component> envelope (juce::String caption, int type, int attack, int decay, int sustain,
                                               int release, int delayValue = 0, bool showDelay = false,
                                               bool reset = false)
    {
        return captionedGraph<PanelGraph> (caption, 11, [=] (PanelGraph& g) {
            g.showDelayPoint = showDelay;
            g.data.envelopeType = type;
            g.data.attack = attack;
            g.data.decay = decay;
            g.data.sustain = sustain;
            g.data.release = release;
            g.data.delay = delayValue;
            g.setReset (reset);
            // The envelope values above are written straight into the data fields, so the path is
            // rebuilt here. It has to come last, or the curve would be built from values that are
            // only partly set.
            g.updatePath();
        });
    }

    std::unique_ptr<juce::Component> amp (juce::String caption, float attack, float hold, float decay, float autoValue,
                                          bool flipped, bool reset)
    {
        return captionedGraph<AmpEnvelopeGraph> (caption, 13, [=] (AmpEnvelopeGraph& g) {
            g.holdAutoValue = autoValue;
            g.flipped = flipped;
            // The exact float comparison works because callers pass the literal 1.0f. With another
            // value the label is left as it was; the 0.0f sample is the one captioned "Auto".
            if (autoValue == 1.0f)
                g.setAutoLabel ("Note");
            // These values go through setters, unlike the fields above. The auto value and label
            // are in place before setHold runs, so the hold is set with them already known.
            g.setAttack (attack);
            g.setHold (hold);
            g.setDecay (decay);
            g.setReset (reset);
        });
    }

    std::unique_ptr<juce::Component> lfo (juce::String caption, int shape, int triggerMode, int startPhase)
    {
        return captionedGraph<LFOSelector> (caption, 12, [=] (LFOSelector& s) {
            s.internalGraph.shape = shape;
            s.internalGraph.triggerMode = triggerMode;
            s.internalGraph.startPhase = startPhase;
            // The shape, trigger mode and phase are written directly into the inner graph, so its
            // path must be rebuilt after all three.
            s.internalGraph.updatePath();
        });
    }

    // Filter graphs with a handle shown highlighted, as under the mouse.
    template <typename Graph>
    std::unique_ptr<juce::Component> filterGraph (juce::String caption, int hue, std::function<void (Graph&)> apply,
                                                  int highlighted = -1)
    {
        // Wraps the caller's setup so that the highlight is put back each time the setup runs,
        // after the handles have been positioned.
        return captionedGraph<Graph> (caption, hue, [=] (Graph& g) {
            apply (g);
            // The default of -1 means no highlight. The test also keeps a negative index from
            // turning into a huge size_t in the cast. An index that is given must exist in the
            // graph's controlPoints.
            if (highlighted >= 0)
                g.controlPoints[static_cast<size_t> (highlighted)].highlighted = true;
        });
    }

    // The handle drawings: plain, highlighted sideways and level, pressed.
    class HandleStates : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xFF1E1E1E));
            const auto colour = juce::Colour (0xFFE8A33D);
            const struct
            {
                // The first two flags go into the control point itself, while down is passed to
                // drawControlPoint as a separate argument.
                bool highlighted, level, down;
            } states[] = {
                { false, false, false }, { true, false, false }, { true, true, false }, { true, true, true }
            };
            // The handles land at x = 20, 60, 100 and 140, which fits the width of 180 this
            // component is given in its row.
            float x = 20.0f;
            for (const auto& s : states)
            {
                drawControlPoint ({ x, 20.0f, 6.0f, s.highlighted, s.level, true }, g, colour, s.down);
                x += 40.0f;
            }
        }
    };

    class GridSample : public juce::Component
    {
    public:
        GridSample()
        {
            grid.xDivisions = 3;
            grid.yDivisions = 4;
            grid.logarithmicSteps = 10;
            // The alpha of 0x40 makes the lines about a quarter opaque, so the dark fill shows
            // through them.
            grid.setColour (corvanel::LineGridComponent::lineColourId, juce::Colour (0x40F0F0F0));
            addAndMakeVisible (grid);
        }
        // JUCE paints a parent before its children, so this fill lies beneath the grid lines.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF1E1E1E)); }
        void resized() override { grid.setBounds (getLocalBounds()); }

        corvanel::LineGridComponent grid;
    };

    const GallerySection::Registrar graphs { GallerySection {
        "Graphs",
        60,
        {
            { "MultimodeFilterComponent", 110,
              [] (int) {
                  // The numbers after the caption are type, cutoff, resonance and, for the EQ,
                  // gain. In the two type 8 samples the resonance argument carries the Q step, so
                  // "EQ +32, Q step 3" is 8, 64, 3, 32.
                  return stripOf (list (multimode ("LP 2-pole, res 0", 0, 64, 0), multimode ("LP, res 100", 0, 64, 100),
                                        multimode ("BP 1-pole", 2, 70, 40), multimode ("HP 2-pole, res 60", 4, 50, 60),
                                        multimode ("Band stop", 5, 64, 20), multimode ("Peak", 6, 64, 30),
                                        multimode ("EQ +32, Q step 3", 8, 64, 3, 32),
                                        multimode ("EQ -40, Q step 1", 8, 40, 1, -40),
                                        multimode ("LP shelf", 9, 60, 20), multimode ("4-pole LP", 16, 70, 63)));
              },
              true },
            { "MasterFilterComponent", 110,
              [] (int) {
                  // Both filter graphs are given type 16 under the caption "4-pole LP", so a
                  // change to that number has to be made in both rows.
                  return stripOf (list (master ("2-pole LP", 13, 64, 40), master ("2-pole HP", 14, 64, 90),
                                        master ("2-pole BP", 15, 64, 60), master ("4-pole LP", 16, 80, 110),
                                        master ("Notch", 11, 64.3f, 60), master ("Double notch", 12, 60.3f, 40),
                                        master ("LP notch", 17, 70.3f, 80), master ("Off", 7, 64, 0)));
              },
              true },
            { "FilterGraph: HP, LP, shelving, band pass", 110,
              [] (int) {
                  // The graph type is written out because it cannot be deduced from a lambda
                  // passed as a std::function. Where a last number follows the lambda, it is the
                  // index of the handle to highlight: 0 for the hovered HPFilter, 1 for a
                  // ShelvingFilter and a BPFilter, which therefore need at least two handles.
                  return stripOf (
                      list (filterGraph<HPFilter> ("HPFilter x 64", 11, [] (HPFilter& g) { g.setBreakpointX (0, 64); }),
                            filterGraph<HPFilter> (
                                "HPFilter x 20, hovered", 11, [] (HPFilter& g) { g.setBreakpointX (0, 20); }, 0),
                            filterGraph<LPFilter> ("LPFilter x 90", 11, [] (LPFilter& g) { g.setBreakpointX (0, 90); }),
                            filterGraph<LPFilter> ("LPFilter x 0", 11, [] (LPFilter& g) { g.setBreakpointX (0, 0); }),
                            filterGraph<ShelvingFilter> (
                                "Shelving, level 40", 14,
                                [] (ShelvingFilter& g) {
                                    g.setBreakpointX (0, 70);
                                    g.setBreakpointLevel (0, 40);
                                },
                                1),
                            filterGraph<ShelvingFilter> ("Shelving, level 100", 14,
                                                         [] (ShelvingFilter& g) {
                                                             g.setBreakpointX (0, 40);
                                                             g.setBreakpointLevel (0, 100);
                                                         }),
                            filterGraph<BPFilter> ("BPFilter 30, width 40", 11,
                                                   [] (BPFilter& g) {
                                                       // Bandwidth is a plain field, so it is written
                                                       // before the position call, which can then take it
                                                       // into account.
                                                       g.bandwidth = 40;
                                                       g.setBreakpointPosition (0, 30.0);
                                                   }),
                            filterGraph<BPFilter> (
                                "BPFilter 100, width 127", 11,
                                [] (BPFilter& g) {
                                    g.bandwidth = 127;
                                    g.setBreakpointPosition (0, 100.0);
                                },
                                1)));
              },
              true },
            { "DelayRingGraph", 110,
              [] (int) {
                  // The arguments are time, feedback, width and ping-pong. The samples include the
                  // negative width -20 and feedback values above 100.
                  return stripOf (list (delay ("1/4, feedback 50", 32, 50, 0, false),
                                        delay ("1/8., ping-pong, width 40", 24, 80, 40, true),
                                        delay ("1/16, feedback 150", 8, 150, -20, false),
                                        delay ("5.5, feedback 0", 5.5, 0, 0, false),
                                        delay ("1/1, feedback 198", 128, 198, 63, true)));
              },
              true },
            { "AmpEnvelopeGraph", 110,
              [] (int) {
                  // Attack, hold and decay come first, then the auto value, flipped and reset. The
                  // "Note" sample pairs hold 127 with auto value 1.0, and the "Auto" one pairs
                  // hold 0 with 0.0. A hold of 50 with auto value 1.0 gives a sample with an
                  // ordinary hold.
                  return stripOf (list (amp ("auto hold (Note), infinite decay", 0, 127, 127, 1.0f, false, false),
                                        amp ("attack 40, hold 50, decay 80", 40, 50, 80, 1.0f, false, true),
                                        amp ("auto hold 0 (Auto)", 20, 0, 60, 0.0f, false, false),
                                        amp ("flipped, reset", 30, 127, 90, 1.0f, true, true)));
              },
              true },
            { "EnvelopePanelGraph types 0 .. 3", 110,
              [] (int) {
                  // After the type come attack, decay, sustain and release. "type 1, delay shown"
                  // adds a delay of 40 and true. "type 3, reset" writes 0 and false only to reach
                  // the reset flag. In the samples captioned infinite, the decay or release is
                  // 127.
                  return stripOf (list (envelope ("type 0", 0, 40, 50, 80, 60),
                                        envelope ("type 1, delay shown", 1, 40, 50, 80, 60, 40, true),
                                        envelope ("type 2", 2, 60, 70, 60, 90),
                                        envelope ("type 3, reset", 3, 60, 70, 60, 90, 0, false, true),
                                        envelope ("type 1, infinite decay", 1, 30, 127, 60, 60),
                                        envelope ("type 1, infinite release", 1, 30, 60, 90, 127)));
              },
              true },
            { "EnvelopePanelGraph types 4 .. 7", 110,
              [] (int) {
                  // Type 8 goes one past the range in the row's title, to show the graph with the
                  // type captioned "none".
                  return stripOf (list (envelope ("type 4", 4, 40, 50, 80, 60, 30, true),
                                        envelope ("type 5", 5, 40, 50, 80, 60), envelope ("type 6", 6, 40, 0, 60, 60),
                                        envelope ("type 7", 7, 40, 0, 60, 60),
                                        envelope ("type 8 (none)", 8, 40, 0, 60, 60)));
              },
              true },
            { "LFOSelector", 60,
              [] (int) {
                  // The numbers are shape, trigger mode and start phase, so "saw, start 64" is
                  // shape 3 in mode 2. The shapes run from 0 to 6 in order, and the captions are
                  // their only names here.
                  return stripOf (list (lfo ("triangle", 0, 1, 0), lfo ("sine, start 32", 1, 1, 32),
                                        lfo ("square, free", 2, 0, 0), lfo ("saw, start 64", 3, 2, 64),
                                        lfo ("exponential, start 127", 4, 1, 127), lfo ("ramp", 5, 1, 96),
                                        lfo ("random", 6, 1, 30)));
              },
              true },
            { "Handles, line grid", 40,
              [] (int) {
                  // Filled directly, without stripOf, because the two samples need different
                  // widths.
                  auto strip = std::make_unique<Strip>();
                  strip->add (std::make_unique<HandleStates>(), 180);
                  strip->add (std::make_unique<GridSample>(), 300);
                  return std::unique_ptr<juce::Component> (std::move (strip));
              },
              true },
        } } };
}   // namespace
}   // namespace gallery
