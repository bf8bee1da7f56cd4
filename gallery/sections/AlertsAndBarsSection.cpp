/*
 * Registers one gallery section of framework widgets, each row a wide one that ignores the hue it
 * is given. The Registrar at the end runs during static initialisation but stores only functions;
 * the components are built when the gallery calls make, by which time JUCE must be initialised.
 * Widgets that look right when live are put in small owning holders, and states that need a mouse
 * or a running timer are painted directly through the look and feel. Strip sets the widths, as a
 * wide row would otherwise stretch a single widget across the gallery.
 */
#include "GallerySection.h"

#include "ui/lookandfeel/CorvanelFonts.h"

#include <unistd.h>

namespace gallery
{
namespace
{
    //==============================================================================
    // A live alert window, kept at the size it chose for itself (it is taken off
    // the desktop and shown inside the gallery).
    class AlertHolder : public juce::Component
    {
    public:
        explicit AlertHolder (std::unique_ptr<juce::AlertWindow> window) : alert (std::move (window))
        {
            // Adding a component to a parent takes it off the desktop, where an alert window puts
            // itself when it is built.
            addAndMakeVisible (*alert);
        }

        int getAlertWidth() const { return alert->getWidth(); }
        // Moves the alert without resizing it. An alert higher than the row is cut off at the
        // bottom, since a parent clips its children.
        void resized() override { alert->setTopLeftPosition (0, 0); }

    private:
        std::unique_ptr<juce::AlertWindow> alert;
    };

    class AlertsRow : public Strip
    {
    public:
        AlertsRow()
        {
            auto warning = std::make_unique<juce::AlertWindow> ("Fernhollow Engine not found",
                                                                "Please start the engine, then press Retry.",
                                                                juce::MessageBoxIconType::WarningIcon);
            // The numbers are the results a modal alert would return; these windows are not run
            // modally, so nothing here reads them.
            warning->addButton ("Retry", 1);
            warning->addButton ("Cancel", 0);
            // Comes after the buttons and text editors, because each of them can make the alert
            // lay itself out anew and addAlert reads its width just once.
            addAlert (std::move (warning));

            auto question = std::make_unique<juce::AlertWindow> ("Save the kit", "Choose a name for the kit.",
                                                                 juce::MessageBoxIconType::QuestionIcon);
            question->addTextEditor ("name", "Kit 01", "Name");
            question->addButton ("Save", 1);
            question->addButton ("Cancel", 0);
            addAlert (std::move (question));

            auto info = std::make_unique<juce::AlertWindow> ("Total recall",
                                                             "The device's project was stored with the session. To put "
                                                             "it back, open the total recall window and press "
                                                             "Recall; the device asks before anything is overwritten.",
                                                             juce::MessageBoxIconType::InfoIcon);
            info->addButton ("OK", 1);
            addAlert (std::move (info));
        }

    private:
        void addAlert (std::unique_ptr<juce::AlertWindow> window)
        {
            auto holder = std::make_unique<AlertHolder> (std::move (window));
            // Read before the call to add: within one argument list the move could happen first
            // and leave holder null.
            const auto width = holder->getAlertWidth();
            add (std::move (holder), width);
        }
    };

    //==============================================================================
    class MenuModel : public juce::MenuBarModel
    {
    public:
        juce::StringArray getMenuBarNames() override { return { "File", "Edit", "View", "Help" }; }
        // The menus are empty because only the bar itself is on show; the names are what gives it
        // items.
        juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
        void menuItemSelected (int, int) override {}
    };

    class LiveMenuBar : public juce::Component
    {
    public:
        LiveMenuBar() { addAndMakeVisible (bar); }
        // The row is 40 high and the caption takes 13, which leaves 27 for a bar of 24.
        void resized() override { bar.setBounds (getLocalBounds().withHeight (24)); }

    private:
        // Must stay above bar, which is given its address: members are destroyed in reverse, so
        // the bar can still detach from the model.
        MenuModel model;
        juce::MenuBarComponent bar { &model };
    };

    // A menu bar with its second menu open, drawn in place (an open menu needs
    // the mouse, which a picture of the gallery does not have).
    class MenuBarPicture : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            auto& lf = getLookAndFeel();
            constexpr int h = 24, itemWidth = 60;
            lf.drawMenuBarBackground (g, getWidth(), h, true, bar);
            const juce::StringArray names { "File", "Edit", "View", "Help" };
            for (int i = 0; i < names.size(); ++i)
            {
                juce::Graphics::ScopedSaveState state (g);
                // Clip first, then move the origin, since the clip is given in the current
                // coordinates. The other way round item 1 would be clipped to 120..180 but drawn
                // at 60..120, and so vanish.
                g.reduceClipRegion (i * itemWidth, 0, itemWidth, h);
                g.setOrigin (i * itemWidth, 0);
                // The flags are mouse over item, menu open and mouse over bar, so item 1 alone is
                // drawn as open.
                lf.drawMenuBarItem (g, itemWidth, h, i, names[i], false, i == 1, true, bar);
            }
        }

    private:
        // Has no model and is never added or laid out; it is there because the look and feel's
        // drawing calls take a menu bar component.
        juce::MenuBarComponent bar;
    };

    class MenuBarsRow : public Strip
    {
    public:
        MenuBarsRow()
        {
            add (captioned ("live menu bar", std::make_unique<LiveMenuBar>()), 260);
            add (captioned ("second menu open", std::make_unique<MenuBarPicture>()), 260);
        }
    };

    //==============================================================================
    // A progress bar that owns the value it shows.
    class ProgressCell : public juce::Component
    {
    public:
        explicit ProgressCell (double value, int side = 0) : progress (value), squareSide (side)
        {
            bar.setPercentageDisplay (true);
            addAndMakeVisible (bar);
        }

        void resized() override
        {
            // Of the row's 46 pixels the caption leaves 33, so a linear bar gets its full 20 and
            // the square of 30 still fits. A side of 0 means linear.
            auto area = getLocalBounds();
            bar.setBounds (squareSide > 0 ? area.withSize (squareSide, squareSide)
                                          : area.withHeight (juce::jmin (area.getHeight(), 20)));
        }

    private:
        // Must stay above bar, which keeps a reference to this value and reads it for as long as
        // it lives.
        double progress;
        int squareSide;
        juce::ProgressBar bar { progress };
    };

    // An indeterminate bar drawn in place: a live one starts empty and only shows
    // its stripes once its timer has run.
    class SpinningBarPicture : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            // The bar is not a child, so no layout sizes it; it gets its size here in case the
            // look and feel asks for it.
            bar.setSize (getWidth(), 20);
            // A progress outside 0..1, here -1, is how JUCE marks an amount that is not known.
            getLookAndFeel().drawProgressBar (g, bar, getWidth(), 20, -1.0, "Working");
        }

    private:
        double progress = -1.0;
        juce::ProgressBar bar { progress };
    };

    class ProgressRow : public Strip
    {
    public:
        ProgressRow()
        {
            add (captioned ("40 % (no text on a linear bar)", std::make_unique<ProgressCell> (0.4)), 220);
            add (captioned ("indeterminate", std::make_unique<SpinningBarPicture>()), 220);
            add (captioned ("square: spinning circle", std::make_unique<ProgressCell> (0.4, 30)), 140);
        }
    };

    //==============================================================================
    class ConcertinaCell : public juce::Component
    {
    public:
        ConcertinaCell()
        {
            for (auto name : { "Kick", "Snare", "Hat" })
            {
                auto* label = new juce::Label ({}, juce::String (name) + " settings");
                label->setJustificationType (juce::Justification::centred);
                // Index -1 appends the panel, and true passes ownership of the label to the
                // concertina, which is why a plain new is enough.
                panel.addPanel (-1, label, true);
                // Finds the panel by its component, so the label must have been added before.
                panel.setPanelHeaderSize (label, 18);
            }
            addAndMakeVisible (panel);
        }

        void resized() override
        {
            panel.setBounds (getLocalBounds());
            // Repeated at every resize, because the open panel takes whatever height the headers
            // leave: 120 - 3 * 18 = 66. Without animation the panel is open at once, as a picture
            // needs.
            panel.expandPanelFully (panel.getPanel (0), false);
        }

    private:
        juce::ConcertinaPanel panel;
    };

    //==============================================================================
    class SliderPartsRow : public Strip
    {
    public:
        SliderPartsRow()
        {
            auto incDec = std::make_unique<juce::Slider> (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
            // The range comes before the value, since a slider limits values to its range: under
            // JUCE's default of 0 to 10 the 64 would end up as 10.
            incDec->setRange (0.0, 127.0, 1.0);
            incDec->setValue (64.0, juce::dontSendNotification);
            add (captioned ("increment / decrement buttons", std::move (incDec)), 160);

            auto linear = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
            linear->setRange (0.0, 1.0, 0.01);
            linear->setValue (0.3, juce::dontSendNotification);
            add (captioned ("text box (double click edits)", std::move (linear)), 260);
        }
    };

    //==============================================================================
    // The framework's file browser on a temporary folder of a few files, loaded
    // before the picture is taken.
    class FileBrowserCell : public juce::Component
    {
    public:
        FileBrowserCell()
        {
            // The process id keeps two running galleries apart, which matters because the
            // destructor deletes the whole folder. Two cells in one process would share it, so
            // this row has to stay a wide one, built once.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("fh_gallery_files_" + juce::String (static_cast<int> (::getpid())));
            // Creates the missing parent as well, so the folder exists before the files are
            // written.
            folder.getChildFile ("Kits").createDirectory();
            for (auto [name, bytes] : { std::pair { "Kick 01.wav", 24000 }, std::pair { "Snare 02.wav", 18000 },
                                        std::pair { "Hat loop.wav", 96000 } })
            {
                // The files hold nothing but zeros; only their names and sizes matter to the list.
                juce::MemoryBlock data (static_cast<size_t> (bytes), true);
                folder.getChildFile (name).replaceWithData (data.getData(), data.getSize());
            }

            // Built after the files are written, so that its scan of the folder finds them.
            browser = std::make_unique<juce::FileBrowserComponent> (juce::FileBrowserComponent::openMode
                                                                        | juce::FileBrowserComponent::canSelectFiles,
                                                                    folder, nullptr, nullptr);
            addAndMakeVisible (*browser);

            if (auto* display = browser->getDisplayComponent())
            {
                // The folder is scanned on a background thread, so this waits for it, at most 200
                // * 10 ms = 2 seconds, and then goes on with whatever has been found.
                for (int i = 0; i < 200 && display->directoryContentsList.isStillLoading(); ++i)
                    juce::Thread::sleep (10);
                // The list normally refreshes through a message, but the constructor holds up the
                // message loop and a screenshot is taken without running it. A display that is not
                // a ListBox skips this step.
                if (auto* list = dynamic_cast<juce::ListBox*> (display))
                    list->updateContent();
                display->setSelectedFile (folder.getChildFile ("Snare 02.wav"));
            }
        }

        ~FileBrowserCell() override
        {
            // The browser goes first, so that it is no longer scanning the folder when the folder
            // is deleted.
            browser.reset();
            folder.deleteRecursively();
        }

        void resized() override { browser->setBounds (getLocalBounds()); }

    private:
        juce::File folder;
        std::unique_ptr<juce::FileBrowserComponent> browser;
    };

    // Works by being constructed, so nothing refers to it by name. The braces fill GallerySection
    // and GalleryRow by position (title, order, rows; name, height, make, wide), so reordering
    // those fields breaks this list.
    const GallerySection::Registrar alertsAndBars { GallerySection {
        "Alert windows, menu bars, progress bars, concertina panels, slider parts and file browsers",
        61,
        {
            { "AlertWindow (live: warning, question with a text editor, long information)", 200,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<AlertsRow>()); }, true },
            { "MenuBarComponent (items left-aligned)", 40,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<MenuBarsRow>()); }, true },
            { "ProgressBar", 46,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<ProgressRow>()); }, true },
            { "ConcertinaPanel (first panel open)", 120,
              [] (int) {
                  auto strip = std::make_unique<Strip>();
                  // The strip holds the panel at 300; placed directly in the cell it would be
                  // stretched to the full width of the row.
                  strip->add (std::make_unique<ConcertinaCell>(), 300);
                  return std::unique_ptr<juce::Component> (std::move (strip));
              },
              true },
            { "Slider buttons and text boxes", 40,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<SliderPartsRow>()); }, true },
            { "FileBrowserComponent (second file selected)", 240,
              [] (int) {
                  auto strip = std::make_unique<Strip>();
                  strip->add (std::make_unique<FileBrowserCell>(), 600);
                  return std::unique_ptr<juce::Component> (std::move (strip));
              },
              true },
        } } };
}   // namespace
}   // namespace gallery
