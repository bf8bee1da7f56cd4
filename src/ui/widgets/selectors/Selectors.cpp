/*
 * Builds the button groups for picking a trigger mode, a filter type, an LFO waveform or a bank.
 * In the last three a click first toggles the button and then reaches buttonClicked, which stores
 * the choice before posting the change message, so the owner reads the new value. The filter and
 * waveform groups pass clicks through the same setter that shows device values, with notify set.
 * Toggle states are set here without notification, so showing a value does not come back as a
 * click. Buttons are matched to values by position, so the order in which they are created
 * matters.
 */
#include "ui/widgets/selectors/Selectors.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/HuePalette.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/widgets/HueChildren.h"

namespace
{
// The selectors that call this are opaque and must fill their whole area, so a fixed grey stands
// in when the program's look and feel is not found.
juce::Colour darkestOf (juce::Component& c, int hue)
{
    if (findLookAndFeelCorvanel (c) != nullptr)
        return HuePalette::shades (hue).darkest;
    return juce::Colour (0xFF1E1E1E);
}

struct FilterTypeInfo
{
    const char* glyph;
    const char* tooltip;
};

// The position in this table is the filter type id, so entries must not be reordered, and the OFF
// entry must stay where filterOff points. Glyphs are not unique: ids 1, 13 and 16 all draw "j" and
// differ only in their tooltip.
const FilterTypeInfo filterTypes[] = {
    { "k", "Click to select the 2-Pole Low Pass filter with 12db/oct." },
    { "j", "Click to select the 1-Pole Low Pass filter with 6db/oct." },
    { "f", "Click to select the 1-Pole Band Pass filter with 6db/oct." },
    { "h", "Click to select the 1-Pole High Pass filter with 6db/oct." },
    { "i", "Click to select the 2-Pole High Pass filter with 12db/oct." },
    { "e", "Click to select the 1-Pole Band Stop filter." },
    { "l", "Click to select the 1-Pole Peak filter." },
    { "OFF", "Click to disable the filter." },
    { "l", "Click to select the Equaliser filter." },
    { "@", "Click to select the Low Pass Shelf filter." },
    { "0", "Click to select the High Pass Shelf filter." },
    { "e", "Click to select the Notch filter." },
    { "=", "Click to select the Double Notch filter." },
    { "j", "Click to select the 2-pole Low Pass filter." },
    { "i", "Click to select the 2-pole High Pass filter." },
    { "f", "Click to select the 2-pole Band Pass filter." },
    { "j", "Click to select the 4-pole Low Pass filter." },
    { ">", "Click to select the Low Pass Notch filter." },
};
constexpr int filterTypeCount = static_cast<int> (std::size (filterTypes));
constexpr int filterOff = 7;
}   // namespace

//==============================================================================
TriggerModeSelector::TriggerModeSelector() : RadioButtonSelector (juce::String())
{
    buttonArea = { 0, 0, 34, 24 };
    repaint();

    static const char* const texts[] = { "FREE", "TRIG", "HOLD", "ONE", "HALF" };
    static const char* const tips[] = {
        "The default free-running mode. It makes the LFO run continuously, never restarting or stopping.",
        "Makes the LFO restart when triggered.",
        "Makes the LFO run free in the background, but when triggered the LFO output level is latched and held still "
        "until the next trigger.",
        "Makes the LFO start from the beginning when triggered, run for one cycle and then stop, similar to an "
        "envelope.",
        "Makes the LFO start from the beginning when triggered, run for half a cycle and then stop.",
    };
    // Adding the texts in this order makes the button index the trigger mode, so HOLD is 2. The
    // tips above follow the same order.
    for (auto* text : texts)
        addTextButton (text);

    caption.setTooltip (
        "Sets how the LFO will react when triggered. Click one of the five adjacent buttons to select mode.");
    // This relies on buttons holding just the five added above, because tips has five entries and
    // the loop runs to the size of buttons.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setTooltip (tips[i]);
    gap = 0;
}

// The index is stored unchecked. One outside 0 .. 4 matches no button, so all of them go out.
void TriggerModeSelector::setSelectedIndex (int index)
{
    selectedIndex = index;
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (i == index, juce::dontSendNotification);
}

void TriggerModeSelector::setHue (int newHue)
{
    HasHue::setHue (newHue);
    // The look and feel decides only whether the colour is overridden; the hue itself is handed on
    // either way.
    auto* laf = findLookAndFeelCorvanel (*this);
    for (auto* button : buttons)
    {
        if (laf != nullptr)
            button->setColour (0x2002050, HuePalette::shades (newHue).bright);
        // The cast picks out the buttons that carry a hue of their own; others are passed over.
        if (auto* hasHue = dynamic_cast<HasHue*> (button))
            hasHue->setHue (newHue);
    }
}

//==============================================================================
namespace corvanel
{
juce::String SelectFilterType::glyphFor (int type)
{
    return type >= 0 && type < filterTypeCount ? juce::String (filterTypes[type].glyph) : juce::String();
}

juce::String SelectFilterType::tooltipFor (int type)
{
    return type >= 0 && type < filterTypeCount ? juce::String (filterTypes[type].tooltip) : juce::String();
}

// The first id of the list counts as selected, or 0 when the list is empty. No button is lit here;
// setSelectedType does that. Since buttons and typeIds are filled in the same order, index i means
// the same entry in both, and neither may be changed alone.
SelectFilterType::SelectFilterType (const std::vector<int>& filterTypeList)
    : typeIds (filterTypeList), selectedType (filterTypeList.empty() ? 0 : filterTypeList.front())
{
    for (const int id : typeIds)
    {
        std::unique_ptr<ColourfulFontButton> button;
        if (id == filterOff)
        {
            const auto offFont = CorvanelFonts::atHeight ("Grotesk Text 55", 20.0f);
            // This label is a word, so it takes a text font instead of the glyph font. The lambda
            // ignores the size it is passed and stays at 13, whatever fixedFontSize says below. It
            // holds offFont by value because it outlives this block.
            button = std::make_unique<ColourfulFontButton> ("OFF",
                                                            [offFont] (int) { return offFont.withHeight (13.0f); });
        }
        else
        {
            button = std::make_unique<ColourfulFontButton> (glyphFor (id),
                                                            [] (int size) { return getFontCorvanel ((float) size); });
        }
        button->fixedFontSize = 20;
        button->setClickingTogglesState (true);
        button->addListener (this);
        button->setTooltip (tooltipFor (id));
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }
    setOpaque (true);
}

void SelectFilterType::setSelectedType (int type, bool notify)
{
    // Stored before the message goes out, so that a listener asking for the type gets the new one.
    selectedType = type;
    if (notify)
        sendChangeMessage ({});
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (typeIds[i] == type, juce::dontSendNotification);
    repaint();
}

void SelectFilterType::buttonClicked (juce::Button* clicked)
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i].get() == clicked)
        {
            // These buttons have no radio group, so a click on the lit one has just switched it
            // off. The setter switches it on again and puts the others out.
            setSelectedType (typeIds[i], true);
            break;
        }
    }
    repaint();
}

void SelectFilterType::setHue (int newHue)
{
    HasHue::setHue (newHue);
    for (auto& button : buttons)
        button->setHue (newHue);
}

void SelectFilterType::paint (juce::Graphics& g)
{
    g.fillAll (darkestOf (*this, hue));
}

// Each button but the last gets the rounded share of the width and the last takes what remains:
// three buttons in 100 pixels are 33, 33 and 34 wide. The margin is not applied to the last one.
// The height is capped at 20.
void SelectFilterType::resized()
{
    const int n = static_cast<int> (buttons.size());
    // An empty list would otherwise divide by zero and call back() on an empty vector.
    if (n == 0)
        return;
    const int c = juce::roundToInt ((1.0f / (float) n) * (float) getWidth());
    const int h = juce::jmin (getHeight(), 20);
    int x = 0, r = getWidth();
    for (int i = 0; i < n - 1; ++i)
    {
        const int step = juce::jmin (r, c);
        buttons[(size_t) i]->setBounds (x + margin, margin, juce::jmax (0, step - 2 * margin),
                                        juce::jmax (0, h - 2 * margin));
        x += step;
        r -= step;
    }
    buttons.back()->setBounds (x, 0, r, h);
}
}   // namespace corvanel

//==============================================================================
SelectLFOWaveform::SelectLFOWaveform()
{
    // The order of these calls gives each waveform its index, from 0 for triangle to 6 for random.
    // The layout divides the width by 7, so adding a waveform means changing resized as well.
    addWaveformButton ("y", "Click to select the Triangle waveform for the LFO.", 0);
    addWaveformButton ("X", "Click to select the Sine waveform for the LFO.", 1);
    addWaveformButton ("[", "Click to select the Square waveform for the LFO.", 0);
    addWaveformButton ("~", "Click to select the Saw waveform for the LFO.", 0);
    addWaveformButton ("z", "Click to select the Exponential waveform for the LFO.", 0);
    addWaveformButton ("{", "Click to select the Ramp waveform for the LFO.", 0);
    addWaveformButton ("B", "Click to select the Random waveform for the LFO. (Start phase has no effect)", 0);
    setOpaque (true);
}

void SelectLFOWaveform::addWaveformButton (const juce::String& glyph, const juce::String& tooltip, int bottomInset)
{
    auto button = std::make_unique<ColourfulFontButton> (glyph,
                                                         [] (int size) { return getFontCorvanel ((float) size); });
    button->bottomInset = bottomInset;
    button->margin = 0;
    button->setClickingTogglesState (true);
    // Radio groups work among the children of one parent, so BankButtons can use the same number
    // without the two affecting each other.
    button->setRadioGroupId (2);
    button->addListener (this);
    button->fixedFontSize = 20;
    button->setTooltip (tooltip);
    addAndMakeVisible (*button);
    buttons.push_back (std::move (button));
}

void SelectLFOWaveform::setSelectedWaveform (int index, bool notify)
{
    const auto count = static_cast<int> (buttons.size());
    // The stored index may itself be out of range, so it is checked before use. After a call with
    // 9, for example, no button is lit and the next call has none to put out.
    if (selectedIndex >= 0 && selectedIndex < count)
    {
        buttons[(size_t) selectedIndex]->setToggleState (false, juce::dontSendNotification);
        buttons[(size_t) selectedIndex]->setHue (hue);
    }
    selectedIndex = index;
    // The device keeps the waveform in 0 .. 6; anything else selects nothing.
    if (index >= 0 && index < count)
        buttons[(size_t) index]->setToggleState (true, juce::dontSendNotification);
    if (notify)
        sendChangeMessage ({});
    repaint();
}

void SelectLFOWaveform::buttonClicked (juce::Button* clicked)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].get() == clicked)
            setSelectedWaveform ((int) i, true);
}

void SelectLFOWaveform::setHue (int newHue)
{
    HasHue::setHue (newHue);
    for (auto& button : buttons)
        button->setHue (newHue);
}

void SelectLFOWaveform::paint (juce::Graphics& g)
{
    g.fillAll (darkestOf (*this, hue));
}

void SelectLFOWaveform::resized()
{
    // Integer division can leave a strip on the right: a width of 150 gives seven buttons of 21,
    // and the last 3 pixels show only the background.
    const int w = getWidth() / 7;
    const int h = juce::jmin (getHeight(), 20);
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds ((int) i * w, 0, w, h);
}

//==============================================================================
BankButtons::BankButtons()
{
    // There are sixteen letters, as many as the array has slots, but only bankCount buttons are
    // created. The remaining slots stay null, so bankCount must not be raised after construction.
    for (char c = 'A'; c <= 'P'; ++c)
        letters.add (juce::String::charToString (c));

    for (int i = 0; i < bankCount; ++i)
    {
        auto& button = buttons[i];
        button = std::make_unique<ColorfulActionButton> (letters[i], juce::String());
        button->setRadioGroupId (2);
        button->setClickingTogglesState (true);
        button->setComponentID (juce::String (i));
        button->addListener (this);
        button->setTooltip (TRANS ("Click to view the sounds of this Bank."));
        addAndMakeVisible (*button);
    }
    selectedBank = 0;
}

void BankButtons::setSelectedBank (int bank)
{
    // An unknown bank becomes -1, which equals no button index, so the loop below puts every
    // button out.
    selectedBank = (bank >= 0 && bank < bankCount) ? bank : -1;
    for (int i = 0; i < bankCount; ++i)
        buttons[i]->setToggleState (i == selectedBank, juce::dontSendNotification);
}

void BankButtons::buttonClicked (juce::Button* b)
{
    for (int i = 0; i < bankCount; ++i)
    {
        if (juce::String (i) == b->getComponentID())
        {
            // The radio group also reports the button that goes out, and that one stores -1. Going
            // from A to C therefore stores -1 first and then 2.
            selectedBank = b->getToggleState() ? i : -1;
            break;
        }
    }
    sendChangeMessage ({});
}

void BankButtons::setHue (int newHue)
{
    HasHue::setHue (newHue);
    passHueToChildren (*this, newHue);
}

void BankButtons::resized()
{
    // Each step includes a gap of 2. At a width of 205 the step is 26 and the buttons are 24 wide;
    // seven steps use 182, so the last button is limited to the remaining 23.
    const int c = juce::roundToInt ((float) getWidth() / (float) bankCount);
    int x = 0, r = getWidth();
    for (int i = 0; i < bankCount; ++i)
    {
        const int step = juce::jmin (r, c);
        buttons[i]->setBounds (x, 0, juce::jmin (step, c - 2), getHeight());
        x += step;
        r -= step;
    }
}
