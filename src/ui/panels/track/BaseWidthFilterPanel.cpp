/*
 * Keeps two device parameters, two value boxes with their bars, and the band drawing in step. A
 * device value arrives through a binding and is only shown; a moved box updates its bar and the
 * drawing and then writes; a dragged band edge updates its box and writes that one parameter. The
 * shown number is the high byte of the device value, so reading shifts right by 8 and writing
 * shifts left by 8. Nothing is bound or watched until setParameterIds has run.
 */
#include "ui/panels/track/BaseWidthFilterPanel.h"

#include "ui/panels/track/FilterEnvelopeRow.h"
#include "ui/panels/track/FilterPanelParts.h"

BaseWidthFilterPanel::BaseWidthFilterPanel (PanelContextIfc& context, MachineDataObject* sound, int trackIndex)
    : ParameterPanel (context, sound, trackIndex)
{
    addAndMakeVisible (drawing);
    drawing.addChangeListener (this);

    const struct
    {
        SmallLabel& caption;
        TextBoxSlider& box;
        ModulationSlider& bar;
        const char* help;
    } columns[] = {
        { baseCaption, baseBox, baseBar, "Sets the base cutoff frequency for the filter." },
        { widthCaption, widthBox, widthBar, "Sets the higher cutoff frequency for the filter based on filter width." },
    };
    for (const auto& column : columns)
    {
        const auto help = juce::translate (column.help);
        column.caption.setTooltip (help);
        column.box.setTooltip (help);
        column.bar.setTooltip (help);
        column.caption.setJustificationType (juce::Justification::centredTop);
        addAndMakeVisible (column.caption);
        column.box.addListener (this);
        addAndMakeVisible (column.box);
        addAndMakeVisible (column.bar);
    }
    FilterPanelParts::addTitle (*this, title);
}

BaseWidthFilterPanel::~BaseWidthFilterPanel()
{
    // The bindings point at the boxes and their callbacks capture this, so they go first, while
    // both still exist; the base class destructor runs only after the boxes are destroyed.
    releaseBindings();
    drawing.removeChangeListener (this);
    baseBox.removeListener (this);
    widthBox.removeListener (this);
}

void BaseWidthFilterPanel::setParameterIds (const juce::Identifier& base, const juce::Identifier& width)
{
    baseId = base;
    widthId = width;
    // A second call replaces the earlier bindings instead of leaving two on one box.
    releaseBindings();
    addBinding (std::make_unique<PanelFunctionBinding> (
        baseId, std::vector<juce::Component*> { &baseBox }, [this] (int v) { showBase (v >> 8); },
        [this] (int d) { baseBox.setDoubleClickReturnValue (true, d >> 8, juce::ModifierKeys::altModifier); }, *this));
    addBinding (std::make_unique<PanelFunctionBinding> (
        widthId, std::vector<juce::Component*> { &widthBox }, [this] (int v) { showWidth (v >> 8); },
        [this] (int d) { widthBox.setDoubleClickReturnValue (true, d >> 8, juce::ModifierKeys::altModifier); }, *this));
    watch ({ baseId, widthId });
    applyDefaults();
    start();
}

void BaseWidthFilterPanel::showBase (int n)
{
    // Without dontSendNotification the box would call sliderValueChanged, and a value just
    // received would be written back.
    baseBox.setValue (n, juce::dontSendNotification);
    baseBar.setValue (n);
    drawing.setBreakpointPosition (0, n);
    drawing.updateUpperEdge();
}

void BaseWidthFilterPanel::showWidth (int n)
{
    widthBox.setValue (n, juce::dontSendNotification);
    widthBar.setValue (n);
    drawing.bandwidth = n;
    drawing.updateUpperEdge();
}

// Runs for the user's changes, since the code here sets the boxes silently. The written value has
// a zero low byte: 100 goes out as 100 << 8 = 25600 and comes back as 100.
void BaseWidthFilterPanel::sliderValueChanged (juce::Slider* slider)
{
    const int k = static_cast<int> (slider->getValue());
    if (slider == &baseBox)
    {
        baseBar.setValue (k);
        drawing.setBreakpointPosition (0, k);
        drawing.updateUpperEdge();
        writeFromGui (baseId, k << 8);
    }
    else if (slider == &widthBox)
    {
        widthBar.setValue (k);
        drawing.bandwidth = k;
        drawing.updateUpperEdge();
        writeFromGui (widthId, k << 8);
    }
}

void BaseWidthFilterPanel::changeListenerCallback (SafeChangeBroadcaster* source)
{
    // The drawing follows device values also while dragged: letting go changes
    // nothing. A step writes only what it moved (the band start, or the band
    // end's width), not the other, which may hold a newer device value.
    if (source != &drawing || drawing.breakpoints.empty())
        return;
    const int moved = FilterGraph::movedPointOf (source->lastMessage);
    if (moved == 0)
    {
        const int base = drawing.breakpoints[0].x;
        baseBox.setValue (base, juce::dontSendNotification);
        writeFromGui (baseId, base << 8);
    }
    else if (moved == 1)
    {
        // Limited before the shift, so the written value stays within 0 to 127 << 8 = 32512.
        const int width = juce::jlimit (0, 127, drawing.bandwidth);
        widthBox.setValue (width, juce::dontSendNotification);
        writeFromGui (widthId, width << 8);
    }
}

void BaseWidthFilterPanel::paint (juce::Graphics& g)
{
    g.setColour (FilterEnvelopeRow::boxColour (hue));
    g.fillRect (8, 8, getWidth() - 16, getHeight() - 16);
}

void BaseWidthFilterPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Centres the 156 pixels the two columns need: 8 + 68 + 4 + 68 + 8. With w = 200, g is 22 and
    // the columns start at 30 and 102.
    const int g = (w - 156) / 2;
    title.setBounds (8, 8, w - 16, 20);
    // The drawing ends at h - 60, four pixels above the captions; jmax keeps the height from going
    // negative in a low panel.
    drawing.setBounds (16, 18, w - 32, juce::jmax (0, h - 78));
    const struct
    {
        SmallLabel& caption;
        TextBoxSlider& box;
        ModulationSlider& bar;
        int x;
    } columns[] = { { baseCaption, baseBox, baseBar, g + 8 }, { widthCaption, widthBox, widthBar, g + 80 } };
    for (const auto& column : columns)
    {
        column.caption.setBounds (column.x, h - 56, 68, 12);
        column.box.setBounds (column.x, h - 44, 68, 28);
        // Centres the bar under its box: (68 - 26) / 2 = 21.
        column.bar.setBounds (column.x + 21, h - 22, 26, 8);
    }
}
