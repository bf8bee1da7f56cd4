// Drawing and layout of the framework's file browser in the program's colours
// (the program has no file browser of its own).
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

namespace
{
using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
}   // namespace

juce::Button* LookAndFeelCorvanel::createFileBrowserGoUpButton()
{
    // Allocated here and handed to the caller, which becomes responsible for deleting it.
    auto* goUpButton = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrowPath;
    // The line runs from the bottom (y 100) to the top (y 0), so the arrow points up. Its shaft is
    // 40 wide and its head 100 wide and 50 long, which fills a square of 100.
    arrowPath.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath arrowImage;
    arrowImage.setFill (juce::Colour (0xff555555));
    arrowImage.setPath (arrowPath);

    // The button makes its own copy of the drawable, so the local arrowImage may go out of scope
    // afterwards.
    goUpButton->setImages (&arrowImage);
    return goUpButton;
}

void LookAndFeelCorvanel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                      juce::DirectoryContentsDisplayComponent* fileList,
                                                      juce::FilePreviewComponent* preview,
                                                      juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox,
                                                      juce::Button* goUpButton)
{
    if (currentPathBox != nullptr)
    {
        // Set on the box itself, where they take precedence over the look and feel's colour table.
        // drawComboFrame then finds the background and arrow colours when it looks the ids up on
        // the box.
        currentPathBox->setColour (juce::ComboBox::backgroundColourId, colourScheme.getUIColour (UI::menuBackground));
        currentPathBox->setColour (juce::ComboBox::textColourId, colourScheme.getUIColour (UI::menuText));
        currentPathBox->setColour (juce::ComboBox::arrowColourId, colourScheme.getUIColour (UI::menuText));
    }

    juce::LookAndFeel_V4::layoutFileBrowserComponent (browser, fileList, preview, currentPathBox, filenameBox,
                                                      goUpButton);
}

void LookAndFeelCorvanel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                              const juce::String& filename, juce::Image* icon,
                                              const juce::String& fileSizeDescription,
                                              const juce::String& fileTimeDescription, bool isDirectory,
                                              bool isItemSelected, int, juce::DirectoryContentsDisplayComponent& list)
{
    // Laid out as the framework's row. The text colour is chosen here for each
    // row rather than stored on the list: changing a colour of the list while
    // it paints would make it repaint itself again and again.
    auto* listComponent = dynamic_cast<juce::Component*> (&list);
    // The list arrives as an interface that is not itself a Component, hence the cast. If the cast
    // fails, the colour comes from this look and feel's own table.
    const auto listColour = [&] (int id) {
        return listComponent != nullptr ? listComponent->findColour (id) : findColour (id);
    };

    // Rows that are not selected get no fill, so the list's background shows through them.
    if (isItemSelected)
        g.fillAll (listColour (juce::DirectoryContentsDisplayComponent::highlightColourId));

    // Width of the icon column. The icon is fitted between x = 2 and x = 30, and the text starts
    // at 32.
    constexpr int textX = 32;

    if (icon != nullptr && icon->isValid())
    {
        // Icons are shrunk to fit but not enlarged: in a row 24 high, a 16 by 16 icon keeps its
        // size and is centred in the 28 by 20 space.
        g.drawImageWithin (*icon, 2, 2, textX - 4, height - 4,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, false);
    }
    else if (auto* picture = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
    {
        // Reached when the row has no valid icon of its own. If the default picture is null too,
        // the space stays empty and the text keeps its position.
        picture->drawWithin (g, juce::Rectangle<float> (2.0f, 2.0f, textX - 4.0f, static_cast<float> (height) - 4.0f),
                             juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }

    g.setColour (colourScheme.getUIColour (isItemSelected ? UI::highlightedText : UI::menuText));
    g.setFont (static_cast<float> (height) * 0.7f);

    // Size and date are shown for files in rows wider than 450. Folders and narrower rows give the
    // name the whole width after the icon.
    if (width > 450 && ! isDirectory)
    {
        // For a width of 500 the size column starts at 350 and the date column at 400. The name
        // gets 32 to 350, the size 350 to 392 and the date 400 to 492, which keeps 8 pixels free
        // after both right-aligned columns.
        const auto sizeX = juce::roundToInt (static_cast<float> (width) * 0.7f);
        const auto dateX = juce::roundToInt (static_cast<float> (width) * 0.8f);

        g.drawFittedText (filename, textX, 0, sizeX - textX, height, juce::Justification::centredLeft, 1);

        // Set after the name is drawn, so size and date are smaller and dark grey in selected rows
        // too.
        g.setFont (static_cast<float> (height) * 0.5f);
        g.setColour (juce::Colours::darkgrey);
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight,
                          1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight,
                          1);
    }
    else
    {
        g.drawFittedText (filename, textX, 0, width - textX, height, juce::Justification::centredLeft, 1);
    }
}
