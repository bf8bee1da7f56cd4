/*
 * Runs a drop-down box whose selection is held by currentId, lastCurrentId and the label's text
 * together. Mouse, keys and accessibility actions open the pop-up or step through the items; a
 * choice ends in setSelectedId, which updates all three and notifies the listeners later, from the
 * message loop. A write to currentId from elsewhere joins the same path through valueChanged. The
 * look and feel supplies the label, its position and the drawing, so the label is replaced when
 * the look and feel, a colour or the parent changes, and no pointer to it should be kept.
 */
#include "ui/widgets/combobox/CustomComboBox.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/HuePalette.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

namespace juce
{
CustomComboBox::CustomComboBox (const String& componentName)
    : Component (componentName), noChoicesMessage (TRANS ("(no choices)"))
{
    setRepaintsOnMouseActivity (true);
    // Creates the first label, which methods such as setSelectedId and paint use without a null
    // check.
    lookAndFeelChanged();
    currentId.addListener (this);
}

CustomComboBox::~CustomComboBox()
{
    currentId.removeListener (this);
    if (menuActive)
    {
        // The menu's callback may still arrive after this; its SafePointer is null by then, so it
        // leaves the deleted box alone.
        menuActive = false;
        PopupMenu::dismissAllActiveMenus();
    }
    label.reset();
}

//------------------------------------------------------------------------------
const PopupMenu::Item* CustomComboBox::getItemForId (int itemId) const
{
    // Id 0 stands for no selection and matches nothing. The search includes sub-menus, and the
    // returned pointer points into currentMenu, so it must not be kept across a change of the
    // menu.
    if (itemId != 0)
        for (PopupMenu::MenuItemIterator iterator (currentMenu, true); iterator.next();)
        {
            auto& item = iterator.getItem();
            if (item.itemID == itemId)
                return &item;
        }
    return nullptr;
}

const PopupMenu::Item* CustomComboBox::getItemForIndex (int index) const
{
    int n = 0;
    for (PopupMenu::MenuItemIterator iterator (currentMenu, true); iterator.next();)
    {
        auto& item = iterator.getItem();
        // Entries with id 0, such as separators and headings, take no index. With ids 5, 0, 7,
        // index 1 is the item with id 7.
        if (item.itemID != 0)
            if (n++ == index)
                return &item;
    }
    return nullptr;
}

int CustomComboBox::getNumItems() const
{
    int n = 0;
    for (PopupMenu::MenuItemIterator iterator (currentMenu, true); iterator.next();)
        if (iterator.getItem().itemID != 0)
            ++n;
    return n;
}

int CustomComboBox::getSelectedId() const
{
    const auto id = static_cast<int> (currentId.getValue());
    if (auto* item = getItemForId (id))
        if (label != nullptr && label->getText() == item->text)
            return id;
    return 0;
}

int CustomComboBox::getSelectedItemIndex() const
{
    const auto id = static_cast<int> (currentId.getValue());
    if (id == 0)
        return -1;
    int n = 0;
    for (PopupMenu::MenuItemIterator iterator (currentMenu, true); iterator.next();)
    {
        auto& item = iterator.getItem();
        if (item.itemID == 0)
            continue;
        // Follows the rule of getSelectedId: a label with a different text means -1, even though
        // the id is in the menu.
        if (item.itemID == id)
            return (label != nullptr && label->getText() == item.text) ? n : -1;
        ++n;
    }
    return -1;
}

void CustomComboBox::setSelectedId (int newItemId, NotificationType notification)
{
    // An id that is not in the menu empties the label but is still stored; getSelectedId then
    // returns 0.
    auto* item = getItemForId (newItemId);
    const auto newText = item != nullptr ? item->text : String();

    // The text is compared too, so choosing the same id again restores the item's text after the
    // label was edited.
    if (lastCurrentId != newItemId || label->getText() != newText)
    {
        label->setText (newText, dontSendNotification);
        // Set before currentId, so that the callback this write causes finds both equal in
        // valueChanged and stops there.
        lastCurrentId = newItemId;
        currentId = newItemId;
        repaint();
        sendChange (notification);
    }
}

void CustomComboBox::sendChange (NotificationType notification)
{
    if (notification == dontSendNotification)
        return;
    // Several changes before the message loop runs reach the listeners as one call. For a
    // synchronous request the pending update is delivered at once and does not come a second time.
    triggerAsyncUpdate();
    if (notification == sendNotificationSync)
        handleUpdateNowIfNeeded();
}

void CustomComboBox::handleAsyncUpdate()
{
    // A listener may delete the box. The checker then ends the loop and keeps the lines after it
    // from using the dead object.
    Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.comboBoxChanged (this); });
    if (checker.shouldBailOut())
        return;

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (AccessibilityEvent::valueChanged);
}

void CustomComboBox::setTextWhenNothingSelected (const String& text)
{
    if (textWhenNothingSelected != text)
    {
        textWhenNothingSelected = text;
        repaint();
    }
}

void CustomComboBox::addListener (Listener* listener)
{
    listeners.add (listener);   // the list refuses duplicates
}

void CustomComboBox::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void CustomComboBox::setTooltip (const String& newTooltip)
{
    SettableTooltipClient::setTooltip (newTooltip);
    // The label lies over the box and has the mouse there, so it needs the text too; getTooltip
    // reads it back from the label.
    label->setTooltip (newTooltip);
}

String CustomComboBox::getTooltip()
{
    return label->getTooltip();
}

//------------------------------------------------------------------------------
void CustomComboBox::lookAndFeelChanged()
{
    repaint();

    std::unique_ptr<Label> newLabel;
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        newLabel.reset (methods->createCustomComboBoxTextBox (*this));
    // A look and feel without these methods, or one that returns null, still leaves the box with a
    // plain label.
    if (newLabel == nullptr)
        newLabel = std::make_unique<Label>();

    // The state of the old label has to be copied before the move below deletes it.
    if (label != nullptr)
    {
        newLabel->setEditable (label->isEditable(), false, false);
        newLabel->setJustificationType (label->getJustificationType());
        newLabel->setTooltip (label->getTooltip());
        newLabel->setText (label->getText(), dontSendNotification);
    }
    label = std::move (newLabel);

    addAndMakeVisible (label.get());

    // State 2 is an editable label, which takes the keyboard focus itself; state 1 is a
    // display-only label, for which the box takes the focus and handles the keys.
    const int newEditableState = label->isEditable() ? 2 : 1;
    if (newEditableState != labelEditableState)
    {
        labelEditableState = newEditableState;
        setWantsKeyboardFocus (labelEditableState == 1);
    }

    // Registered for each new label. Through the mouse listener, clicks on the label arrive in the
    // box's own mouse methods with the label as eventComponent.
    label->addListener (this);
    label->addMouseListener (this, false);
    // A label that only shows the choice is read through the box itself.
    label->setAccessible (labelEditableState == 2);

    // The label's own backgrounds and outline stay transparent, so that what paint draws behind it
    // shows through.
    label->setColour (Label::backgroundColourId, Colours::transparentBlack);
    label->setColour (Label::textColourId, findColour (ComboBox::textColourId));
    label->setColour (TextEditor::textColourId, findColour (ComboBox::textColourId));
    label->setColour (TextEditor::backgroundColourId, Colours::transparentBlack);
    label->setColour (TextEditor::highlightColourId, findColour (TextEditor::highlightColourId));
    label->setColour (TextEditor::outlineColourId, Colours::transparentBlack);

    // The new label has no bounds until it is positioned here.
    resized();
}

void CustomComboBox::colourChanged()
{
    lookAndFeelChanged();
}
void CustomComboBox::parentHierarchyChanged()
{
    // A new parent can bring another inherited look and feel, and with it another label.
    lookAndFeelChanged();
}
void CustomComboBox::enablementChanged()
{
    repaint();
}
void CustomComboBox::focusGained (FocusChangeType)
{
    repaint();
}
void CustomComboBox::focusLost (FocusChangeType)
{
    repaint();
}

void CustomComboBox::resized()
{
    if (getHeight() > 0 && getWidth() > 0)
        if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
            methods->positionCustomComboBoxText (*this, *label);
}

void CustomComboBox::setHue (int newHue)
{
    HasHue::setHue (newHue);
    applyHueColours();
    repaint();
}

void CustomComboBox::applyHueColours()
{
    if (findLookAndFeelCorvanel (*this) != nullptr)
    {
        const auto shade = HuePalette::shades (hue).bright;
        // Only a changed colour rebuilds the label (through colourChanged).
        setColour (ComboBox::textColourId, shade);
        // Must follow the line above: a rebuild there replaces the label, and a colour set earlier
        // would go with the old one.
        label->setColour (CorvanelColourIds::smallLabelText, shade);
    }
}

void CustomComboBox::paint (Graphics& g)
{
    // Repeated here because the program's look and feel may not have been in place when the hue
    // was set. With an unchanged colour it causes no rebuild.
    applyHueColours();

    // The strip right of the label is passed as an area of its own: in a box 100 wide with the
    // label ending at 80, it starts at 80 and is 20 wide.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawCustomComboBox (g, getWidth(), getHeight(), isButtonDown, label->getRight(), 0,
                                     getWidth() - label->getRight(), getHeight(), *this, isPopupActive());

    if (textWhenNothingSelected.isNotEmpty() && label->getText().isEmpty() && ! label->isBeingEdited())
    {
        auto* laf = findLookAndFeelCorvanel (*this);
        g.setColour (findColour (ComboBox::textColourId));
        g.setFont (laf != nullptr ? laf->getPopupMenuFont().withHeight (10.0f) : Font (10.0f));
        auto area = label->getBounds();
        // Moves the left edge by 9 and narrows by the same amount, so the right edge stays: a
        // label from 0 to 80 gives text from 9 to 80.
        area.setX (area.getX() + 9);
        area.setWidth (jmax (0, area.getWidth() - 9));
        g.drawFittedText (textWhenNothingSelected, area, Justification::centredLeft, 1, 1.0f);
    }
}

//------------------------------------------------------------------------------
void CustomComboBox::showPopupIfNotActive()
{
    if (menuActive)
        return;
    // Set at once, not when the menu opens, so that a drag or release in between does not request
    // a second pop-up.
    menuActive = true;
    // Later, so that a mouse event that closed another pop-up lets it close first.
    MessageManager::callAsync ([safe = SafePointer<CustomComboBox> (this)] {
        if (safe != nullptr)
            safe->showPopup();
    });
    repaint();
}

void CustomComboBox::hidePopup()
{
    // The call below closes all of the program's active pop-up menus, so a box without an open one
    // must not reach it. Clearing the flag first makes a repeated call, such as the one from the
    // menu's callback, do nothing.
    if (menuActive)
    {
        menuActive = false;
        PopupMenu::dismissAllActiveMenus();
        repaint();
    }
}

PopupMenu CustomComboBox::createMenuToShow()
{
    bool hasItems = false;
    for (PopupMenu::MenuItemIterator iterator (currentMenu, false); iterator.next();)
        if (! iterator.getItem().isSeparator)
            hasItems = true;

    PopupMenu menu;
    if (hasItems)
    {
        // The ticks are written into currentMenu itself, before it is copied. With nothing
        // selected the id is 0 and every item is unticked.
        const auto selected = getSelectedId();
        for (PopupMenu::MenuItemIterator iterator (currentMenu, true); iterator.next();)
        {
            auto& item = iterator.getItem();
            if (item.itemID != 0)
                item.isTicked = (item.itemID == selected);
        }
        menu = currentMenu;
    }
    else
    {
        // The entry is disabled, so its id 1 cannot come back as a choice.
        menu.addItem (1, noChoicesMessage, false, false);
    }
    return menu;
}

void CustomComboBox::showPopup()
{
    // Covers a direct call that did not pass through showPopupIfNotActive.
    if (! menuActive)
        menuActive = true;

    auto menu = createMenuToShow();
    const auto selected = getSelectedId();
    menu.setLookAndFeel (&getLookAndFeel());
    const auto options = PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea (getScreenBounds())
                             .withItemThatMustBeVisible (selected)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (label->getHeight());

    // The result is the chosen item's id, or 0 when the menu was dismissed, which leaves the
    // selection as it is. The box may be gone by then, hence the SafePointer.
    menu.showMenuAsync (options, [safe = SafePointer<CustomComboBox> (this)] (int result) {
        if (safe == nullptr)
            return;
        // Clears menuActive, without which the box would not open again.
        safe->hidePopup();
        if (result != 0)
            safe->setSelectedId (result, sendNotificationAsync);
    });
}

//------------------------------------------------------------------------------
void CustomComboBox::mouseDown (const MouseEvent& e)
{
    // Keeps drag events coming while the button is held, even if the mouse rests; mouseDrag
    // shortens the interval to 50 ms.
    beginDragAutoRepeat (300);
    isButtonDown = isEnabled() && ! e.mods.isPopupMenu();
    // A press on an editable label belongs to the text, so only the rest of the box opens the
    // pop-up there.
    if (isButtonDown && (e.eventComponent == this || ! label->isEditable()))
        showPopupIfNotActive();
}

void CustomComboBox::mouseDrag (const MouseEvent& e)
{
    beginDragAutoRepeat (50);
    // Unlike a plain press, a drag opens the pop-up from an editable label as well.
    if (isButtonDown && e.mouseWasDraggedSinceMouseDown())
        showPopupIfNotActive();
}

void CustomComboBox::mouseUp (const MouseEvent& e2)
{
    if (! isButtonDown)
        return;
    isButtonDown = false;
    repaint();

    // The event may come from the label, so its position is converted to the box's coordinates
    // before the hit test. A release outside the box opens nothing, and after a press that already
    // opened the pop-up the call below has no effect.
    const auto e = e2.getEventRelativeTo (this);
    if (reallyContains (e.getPosition(), true) && (e2.eventComponent == this || ! label->isEditable()))
        showPopupIfNotActive();
}

bool CustomComboBox::keyPressed (const KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false leaves key combinations with these modifiers to the parent components.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    if (key == KeyPress::returnKey)
    {
        showPopupIfNotActive();
        return true;
    }
    if (key == KeyPress::upKey || key == KeyPress::leftKey)
    {
        nudgeSelectedItem (-1);
        return true;
    }
    if (key == KeyPress::downKey || key == KeyPress::rightKey)
    {
        nudgeSelectedItem (1);
        return true;
    }
    return false;
}

bool CustomComboBox::keyStateChanged (bool isKeyDown)
{
    // Claims the key state while an arrow key is held, so that it is not passed on to the parents.
    return isKeyDown
        && (KeyPress::isKeyCurrentlyDown (KeyPress::upKey) || KeyPress::isKeyCurrentlyDown (KeyPress::leftKey)
            || KeyPress::isKeyCurrentlyDown (KeyPress::downKey) || KeyPress::isKeyCurrentlyDown (KeyPress::rightKey));
}

void CustomComboBox::nudgeSelectedItem (int delta)
{
    const auto numItems = getNumItems();
    // Steps over disabled items and stops at the ends without wrapping. From index 1 of 4 with
    // item 2 disabled, a step of 1 selects 3. With nothing selected the index is -1, so a step of
    // 1 starts at 0, while a step of -1 starts at -2 and changes nothing.
    for (int i = getSelectedItemIndex() + delta; i >= 0 && i < numItems; i += delta)
    {
        auto* item = getItemForIndex (i);
        if (item != nullptr && item->isEnabled)
        {
            setSelectedId (item->itemID, sendNotificationAsync);
            return;
        }
    }
}

void CustomComboBox::labelTextChanged (Label*)
{
    // Typed text changes no id but is still reported to the listeners as a change.
    triggerAsyncUpdate();
}

void CustomComboBox::valueChanged (Value&)
{
    // Writes made by setSelectedId find the ids equal here; only a write from elsewhere goes on.
    if (lastCurrentId != static_cast<int> (currentId.getValue()))
        setSelectedId (currentId.getValue(), sendNotificationAsync);
}

//------------------------------------------------------------------------------
namespace
{
    // Reads the box at each query and stores no state of its own, so it needs no updating when the
    // selection changes.
    class CustomComboBoxAccessibilityHandler : public AccessibilityHandler
    {
    public:
        explicit CustomComboBoxAccessibilityHandler (CustomComboBox& boxToWrap)
            : AccessibilityHandler (boxToWrap, AccessibilityRole::comboBox, actionsFor (boxToWrap),
                                    { std::make_unique<ShownTextValue> (boxToWrap) }),
              box (boxToWrap)
        {
        }

        AccessibleState getCurrentState() const override
        {
            const auto state = AccessibilityHandler::getCurrentState().withExpandable();
            return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
        }

        // A box without a title of its own is announced by what it shows.
        String getTitle() const override { return box.getTitle().isNotEmpty() ? box.getTitle() : box.getText(); }
        String getHelp() const override { return box.getTooltip(); }

    private:
        class ShownTextValue : public AccessibilityTextValueInterface
        {
        public:
            explicit ShownTextValue (CustomComboBox& b) : box (b) {}
            // Read-only even if the label can be edited, which is why setValueAsString does
            // nothing.
            bool isReadOnly() const override { return true; }
            String getCurrentValueAsString() const override { return box.getText(); }
            void setValueAsString (const String&) override {}

        private:
            CustomComboBox& box;
        };

        // Both open the pop-up once; a request while it is open changes nothing.
        static AccessibilityActions actionsFor (CustomComboBox& box)
        {
            // The actions hold the box by reference; the component owns its handler, so they do
            // not outlive it.
            return AccessibilityActions()
                .addAction (AccessibilityActionType::press, [&box] { box.showPopupIfNotActive(); })
                .addAction (AccessibilityActionType::showMenu, [&box] { box.showPopupIfNotActive(); });
        }

        CustomComboBox& box;
    };
}   // namespace

std::unique_ptr<AccessibilityHandler> CustomComboBox::createAccessibilityHandler()
{
    return std::make_unique<CustomComboBoxAccessibilityHandler> (*this);
}
}   // namespace juce
