/*
 * Gathers the painting and measuring of the framework's widgets and the program's own in one
 * object. A widget calls the matching virtual method, and the override looks up colour ids on that
 * widget, or reads the colour table or scheme held here, and then paints. Several methods work in
 * pairs that must agree, such as the ideal size of a popup menu item and its drawing, or the
 * bounds of a tooltip and its text. The inline lookup at the end gives widgets access to the
 * operations that belong to no framework interface.
 */
#pragma once

#include "ui/lookandfeel/HuePalette.h"
#include "ui/widgets/drawing/ButtonDrawing.h"
#include "ui/widgets/drawing/ComboBoxDrawing.h"
#include "ui/widgets/drawing/PanelDrawing.h"
#include "ui/widgets/drawing/SliderDrawing.h"
#include "ui/widgets/drawing/TabBarDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The single look and feel of the GUI: flat fills, square corners, 1-pixel
// outlines on a near-black ground. Hands out the hue palette (HuePalette.h),
// holds the colour scheme and the colour table, resolves every font to the built-in faces, and
// implements the drawing interfaces of the program's own widgets. Those are
// declared in ui/widgets/drawing/ and name no widget: this folder includes
// nothing else of the widgets (the include check holds it to that), and the
// parts it makes from the program's widgets (slider buttons and text boxes,
// the drop-down box's label) are defined beside them, in
// ui/widgets/LookAndFeelParts.cpp. Message thread only.
class LookAndFeelCorvanel : public juce::LookAndFeel_V4,
                            public ActionButtonLookAndFeelMethods,
                            public FontButtonLookAndFeelMethods,
                            public CustomTabButtonLookAndFeelMethods,
                            public CustomSectionTabButtonLookAndFeelMethods,
                            public CustomCallOutBoxLookAndFeelMethods,
                            public KnobLookAndFeelMethods,
                            public FadeSliderLookAndFeelMethods,
                            public StaticPanelLookAndFeelMethods,
                            public TabBarLookAndFeelMethods,
                            public CustomComboBoxLookAndFeelMethods
{
public:
    // An alias of the palette's own count, so code that loops over the hues through this class
    // follows the palette when it changes. It does not limit the argument of getHueColours, which
    // takes any int.
    static constexpr int numHues = HuePalette::numHues;

    LookAndFeelCorvanel();
    ~LookAndFeelCorvanel() override;

    // The palette entry of a hue 0 .. 16; any other value (negative ones
    // included) gives entry 15, which is fully transparent.
    const HueColours& getHueColours (int hue) const { return HuePalette::shades (hue); }

    // Returns a reference to the member, so the result shows later changes of the scheme and must
    // not outlive this object. Copy it to keep a snapshot.
    const juce::LookAndFeel_V4::ColourScheme& getCorvanelColourScheme() const { return colourScheme; }
    float getStandardTextSize() const { return standardTextSize; }

    // Fonts
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    // getIdealPopupMenuItemSize measures item text with this font, while drawPopupMenuItem picks
    // its own faces at 10 points and takes just the submenu arrow's size from here. A larger font
    // here widens the rows without enlarging their text.
    juce::Font getPopupMenuFont() override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    // positionComboBoxText sets the label's font itself and does not ask this method, so a change
    // here alone leaves the text inside the box as it was.
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    // Drawing interfaces of the program's widgets
    void drawActionButton (juce::Graphics& g, juce::TextButton& button, int hue, bool isHighlighted,
                           bool isDown) override;
    void drawCustomTabButton (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown) override;
    void drawCustomSectionTabButton (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown) override;
    void drawStaticPanel (juce::Graphics& g, juce::Component& panel, int headingHeight, bool isMouseOver) override;

    // Knobs, the fade slider and the linear (vertical) sliders: KnobDrawing.cpp
    void drawKnobBody (juce::Graphics& g, juce::Slider& knob, const KnobLook& look, bool isMouseOver,
                       bool isMouseButtonDown) override;
    void drawUnipolarValueArc (juce::Graphics& g, juce::Slider& knob, const KnobLook& look, bool isMouseOver,
                               bool isMouseButtonDown) override;
    void drawBipolarValueArc (juce::Graphics& g, juce::Slider& knob, const KnobLook& look, bool isMouseOver,
                              bool isMouseButtonDown) override;
    void drawModulationAmountArc (juce::Graphics& g, juce::Slider& knob, const KnobLook& look,
                                  bool isMouseOver) override;
    void drawModulationRangeArc (juce::Graphics& g, juce::Slider& knob, const KnobLook& look,
                                 bool isMouseOver) override;
    void drawFadeSlider (juce::Graphics& g, juce::Slider& slider, int hue, float highlightLevel, bool isMouseOver,
                         bool isMouseButtonDown) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    // Framework widgets
    juce::Path getTickShape (float height) override;
    juce::Path getCrossShape (float height) override;
    int getDefaultScrollbarWidth() override;
    // thumbStart and thumbSize run along the bar's long side, downwards for a vertical bar and
    // across for a horizontal one. The thumb's other extent comes from width or height.
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isVertical,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    // Takes the plain base colour: the method itself shifts it for focus, disabled, highlighted
    // and pressed states, so a caller that shades it beforehand gets the effect twice.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool isHighlighted, bool isDown) override;
    // Of the four flags, ticked is the one that changes the drawing. The box looks the same
    // whether it is enabled, highlighted or pressed.
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool isHighlighted, bool isDown) override;
    // Shares its work with drawTextEditorOutline. Inside an alert window this method also draws a
    // line along the bottom and the other draws nothing; elsewhere the frame is left to the other.
    // Change the two together.
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    int getAlertWindowButtonHeight() override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    // The item's own icon and text colour are ignored, so setting them on a menu item has no
    // effect here.
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    // Answers through the two reference arguments, and both are written on each path. A
    // standardHeight of zero or less means that no row height is prescribed, and the height then
    // follows the font.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight, int& idealWidth,
                                    int& idealHeight) override;
    int getPopupMenuBorderSize() override;
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent& bar) override;
    // The width and height found here come back as the width and height of drawTooltip, so both
    // must lay the text out with the same font and the same line limit.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    // Returns a new button that the caller must own, or null for a type other than close, minimise
    // or maximise.
    juce::Button* createDocumentWindowButton (int buttonType) override;
    int getTabButtonOverlap (int depth) override;
    void drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h) override;
    void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header) override;
    // columnFlags is a set of bits: the two sorting bits decide whether an arrow is drawn and
    // which way it points. The mouse flags are not used.
    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;
    // cachedImage belongs to the caller and is kept between paints. It is filled here when null
    // and reused otherwise, so this method relies on the caller to reset it when the path changes.
    void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                   juce::Image& cachedImage) override;
    void paintToolbarBackground (juce::Graphics& g, int width, int height, juce::Toolbar& toolbar) override;
    void drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;

    // Alert windows: LookAndFeelCorvanelAlerts.cpp
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;

    // Menu bar items, concertina headers, progress bars: LookAndFeelCorvanelHeadersAndBars.cpp
    void drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent& menuBar) override;
    void drawConcertinaPanelHeader (juce::Graphics& g, const juce::Rectangle<int>& area, bool isMouseOver,
                                    bool isMouseDown, juce::ConcertinaPanel& concertina,
                                    juce::Component& panel) override;
    void drawProgressBar (juce::Graphics& g, juce::ProgressBar& progressBar, int width, int height, double progress,
                          const juce::String& textToShow) override;

    // Slider buttons and text boxes, made of the program's widgets:
    // ui/widgets/LookAndFeelParts.cpp
    juce::Button* createSliderButton (juce::Slider& slider, bool isIncrement) override;
    // The slider takes over the returned label and deletes it, so it must be a fresh heap object
    // for each call.
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    // File browsers: LookAndFeelCorvanelFileBrowser.cpp
    juce::Button* createFileBrowserGoUpButton() override;
    // Recolours the path box and leaves the placing of the parts to the base class. The path box
    // may be null, in which case the recolouring is skipped.
    void layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                     juce::DirectoryContentsDisplayComponent* fileList,
                                     juce::FilePreviewComponent* preview, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;
    // The file and the row index are not used: the row is painted from the strings, the icon and
    // the two flags alone.
    void drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent& list) override;

    // Call-out boxes
    void drawCustomCallOutBoxBackground (juce::Component& box, juce::Graphics& g, const juce::Path& outline,
                                         juce::Image& cachedBackground) override;
    int getCustomCallOutBoxBorderSize (const juce::Component& box) override;

    // Combo boxes, the framework's and the program's own
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    // Sets the bounds, border, font and justification of the label together, so values that other
    // code gave the label are replaced at the next call.
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    // isPopupOpen is an argument because the box arrives as a plain Component, which cannot be
    // asked about its popup. The framework version has a real ComboBox and reads the state from
    // it.
    void drawCustomComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                             int buttonW, int buttonH, juce::Component& box, bool isPopupOpen) override;
    // Differs from the font that positionCustomComboBoxText puts on the label: this one is the
    // text55 face, the label gets text75, both at 10 points.
    juce::Font getCustomComboBoxFont (juce::Component& box) override;
    juce::Label* createCustomComboBoxTextBox (juce::Component& box) override;   // LookAndFeelParts.cpp
    // Unlike the framework version, this one ends the label 22 pixels short of the right edge, so
    // the label does not cover the middle of the arrow column.
    void positionCustomComboBoxText (juce::Component& box, juce::Label& label) override;

    // The program's own tab bar (the framework tab bar's operations of the
    // same names stay visible next to them)
    using juce::LookAndFeel_V4::getTabButtonSpaceAroundImage;
    using juce::LookAndFeel_V4::getTabButtonBestWidth;
    using juce::LookAndFeel_V4::drawTabbedButtonBarBackground;
    using juce::LookAndFeel_V4::createTabButtonShape;
    using juce::LookAndFeel_V4::createTabBarExtrasButton;
    // The overloads from here on differ from the framework's in their parameter types. A name
    // declared in this class hides the inherited ones, which is why five names need the using
    // lines above. getTabButtonOverlap, drawTabButton and drawTabAreaBehindFrontButton need none,
    // as both of their versions are overridden in this class.
    int getTabButtonSpaceAroundImage (juce::Component& bar) override;
    int getTabButtonOverlap (juce::Component& bar, int depth) override;
    int getTabButtonBestWidth (juce::Button& button, int depth) override;
    // Told apart from the framework's drawTabButton by the extra look argument. That argument
    // carries what a TabBarButton would be asked for, since a plain Button knows nothing of tabs.
    void drawTabButton (juce::Button& button, const TabButtonLook& look, juce::Graphics& g, bool isMouseOver,
                        bool isMouseDown) override;
    void drawTabbedButtonBarBackground (juce::Component& bar, juce::Graphics& g) override;
    void drawTabAreaBehindFrontButton (juce::Component& bar, juce::TabbedButtonBar::Orientation orientation,
                                       juce::Graphics& g, int w, int h) override;
    void createTabButtonShape (juce::Button& button, const TabButtonLook& look, juce::Path& path, bool isMouseOver,
                               bool isMouseDown) override;
    juce::Button* createTabBarExtrasButton (juce::Component& bar) override;

    // Shared drawing operations, called by widgets that find this look and feel.
    void drawPlainLabel (juce::Graphics& g, juce::Label& label, juce::Colour background, juce::Colour textColour);
    void drawFontButton (juce::Graphics& g, juce::Button& button, const juce::Font& font,
                         juce::Justification justification, bool isHighlighted, bool isDown, int backgroundColourId,
                         int textColourId) override;
    void fillButtonRect (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, bool isHighlighted,
                         bool isDown);
    void drawButtonText (juce::Graphics& g, juce::Button& button, const juce::Font& font, juce::Colour colour,
                         bool isHighlighted, bool isDown, juce::Justification justification);

    // Colour helpers shared by the widget drawings: every channel moved 2/7 of
    // the way to white (lighten) or to black (darken), alpha kept.
    static juce::Colour lighten (juce::Colour c) { return c.brighter (0.4f); }
    // Dividing by 1.4 leaves 5/7 of each channel, with the fraction dropped: 100 gives 71.4 and so
    // 71. A channel of 0 stays 0, so black cannot get darker.
    static juce::Colour darken (juce::Colour c) { return c.darker (0.4f); }

private:
    void makeColourScheme();
    void initialiseColours();

    // Reported by getStandardTextSize. The combo box, menu and tab drawings write 10.0f
    // themselves, so a new value here does not resize their text.
    float standardTextSize = 10.0f;
    // Starts as the framework's dark scheme, so there is a complete set of colours before the
    // constructor's body runs. The base class keeps a scheme of its own, and assigning to this
    // member does not change that one. The file browser and call-out drawings read this member
    // directly.
    juce::LookAndFeel_V4::ColourScheme colourScheme { juce::LookAndFeel_V4::getDarkColourScheme() };
};

// The program's look and feel when it is the given component's, else null.
inline LookAndFeelCorvanel* findLookAndFeelCorvanel (juce::Component& component)
{
    // getLookAndFeel walks up the parents until it finds one that has a look and feel set, and
    // falls back to the default one. The answer can therefore change when the component is moved
    // to another parent, and callers have to test for null each time.
    return dynamic_cast<LookAndFeelCorvanel*> (&component.getLookAndFeel());
}
