#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A list box that is its own model and whose rows carry a tick box: a click left
// of the tick's right edge, a double click or the return key switches the row
// (flipRow). With no rows it shows its empty-list text in grey in its upper half.
// Subclasses call setModel (this) once they are built. Message thread.
class TickedListBox : public juce::ListBox, protected juce::ListBoxModel
{
public:
    explicit TickedListBox (const juce::String& emptyListText);

    virtual void flipRow (int row) = 0;

    void paintOverChildren (juce::Graphics& g) override;

protected:
    // The x where a row's tick box ends and its text begins.
    virtual int getTickX() const = 0;

    // The tick box (0.75 of the row high, ending at the tick x) and the text in
    // 0.6 of the row's height, dimmed while off, from the tick x + textGap to
    // rightGap before the row's end.
    void drawTickedRow (juce::Graphics& g, int width, int height, bool on, const juce::String& text, int textGap,
                        int rightGap);

    // juce::ListBoxModel (message thread).
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;

private:
    const juce::String emptyListText;
};
