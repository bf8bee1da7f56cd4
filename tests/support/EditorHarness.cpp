/*
 * Builds the real processor and editor against an engine emulator and drives them as a user would.
 * The constructor settles the preferences, starts the emulator, makes the processor and then the
 * editor; the end runs the other way, with the emulator stopped after the processor is gone. Input
 * goes through the window's JUCE peer, finders walk the component tree, and the transaction log
 * shows what reached the device. Menus are answered by a timer armed beforehand, because a
 * synchronous menu holds up the code that opened it.
 */
#include "support/EditorHarness.h"

#include "foundation/GlobalPreferences.h"
#include "foundation/SettingsFileContents.h"
#include "platform/AppDataPaths.h"
#include "processor/PluginProcessorFactory.h"
#include "processor/SynthPluginState.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/frame/PluginAudioProcessorEditor.h"
#include "support/WholeModelWait.h"

#include <stdexcept>

namespace fhtest
{
using namespace std::chrono_literals;

namespace
{
    constexpr std::uint8_t readCommand = 0x20;

    bool isMenuWindow (juce::Component* c)
    {
        // JUCE names its pop-up menu windows "menu", so the name tells them from the editor's own
        // window on the desktop.
        return c != nullptr && c->getName() == "menu" && c->isShowing();
    }

    juce::String accessibleTitle (juce::Component& c)
    {
        // JUCE gives no handler for a component that is not accessible; the empty title then
        // matches no named item.
        if (auto* handler = c.getAccessibilityHandler())
            return handler->getTitle();
        return {};
    }
}   // namespace

// Waits (on the message thread, also inside modal loops) for a menu window to
// show and then picks the armed item.
class EditorHarness::MenuWatcher : private juce::Timer
{
public:
    // path: the titles of the submenus to open, then the item to pick; empty to dismiss.
    explicit MenuWatcher (juce::StringArray path) : itemPath (std::move (path)) { startTimer (10); }

    // Set once the watcher has finished, whether it pressed an item or dismissed the menu.
    bool done = false;

private:
    // Message thread, every 10 ms until the pick is over.
    void timerCallback() override
    {
        // One tick handles at most one step of the path, so a submenu opened here is searched on a
        // later tick.
        auto& desktop = juce::Desktop::getInstance();
        std::vector<juce::Component*> windows;   // the newest (a submenu) first
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* window = desktop.getComponent (i); isMenuWindow (window))
                windows.push_back (window);
        // No menu yet: the timer keeps running, with no limit on how long the menu may take to
        // appear.
        if (windows.empty())
            return;

        if (itemPath.isEmpty())
        {
            finish();
            return;
        }

        // Titles must match exactly. Newer windows are searched first, so an item in the open
        // submenu wins over one with the same title in its parent.
        const auto& text = itemPath[step];
        for (auto* window : windows)
            for (auto* child : window->getChildren())
                if (accessibleTitle (*child) == text)
                {
                    // The item's own actions: what a click on it does, without
                    // the menu's pointer polling and focus checks.
                    const auto& actions = child->getAccessibilityHandler()->getActions();
                    // With { "Filter", "Filter Frequency" }, step 0 gives 1 < 2 and opens the
                    // submenu; step 1 gives 2 < 2, which is false, so that item is pressed.
                    if (step + 1 < itemPath.size())
                    {
                        actions.invoke (juce::AccessibilityActionType::showMenu);
                        ++step;
                        ticksWaiting = 0;
                        return;
                    }
                    // The watcher is finished before the press, because the item's action may run
                    // a nested message loop or arm a new watcher, which destroys this one. Nothing
                    // here may touch a member after the press.
                    stopTimer();
                    done = true;
                    actions.invoke (juce::AccessibilityActionType::press);
                    return;
                }

        // No such item (a submenu gets a moment to open): nothing is picked.
        if (step == 0 || ++ticksWaiting > 50)
            finish();
    }

    void finish()
    {
        stopTimer();
        done = true;
        juce::PopupMenu::dismissAllActiveMenus();
    }

    const juce::StringArray itemPath;
    // Index into itemPath of the title being looked for.
    int step = 0;
    // Ticks since the submenu was asked to open in which the item was missing. The 51st, after
    // about half a second, gives up; at step 0 a missing item gives up at once.
    int ticksWaiting = 0;
};

EditorHarness::EditorHarness() : EditorHarness (Options())
{
}

EditorHarness::EditorHarness (Options optionsToUse) : options (std::move (optionsToUse))
{
    // The temporary HOME has to exist before the settings path is asked for, so that the file
    // below is written there.
    if (options.ownHome)
        home = std::make_unique<ScopedTempHome>();

    {
        // Both keys stored as given, a default too (a preference set to what it
        // reads already writes nothing).
        namespace keys = GlobalPreferenceKeys;
        const auto file = AppDataPaths::globalSettingsFile();
        // The stored values are read first and written back with the two keys changed, so the
        // others that were read are kept.
        auto stored = SettingsFileContents::read (file, keys::fileLimits()).values;
        stored.set (keys::disableOpenGL.name, options.openGL ? "0" : "1");
        stored.set (keys::showWelcomeScreen.name, options.showWelcomeScreen ? "1" : "0");
        if (! SettingsFileContents::write (file, stored, keys::fileLimits()))
            throw std::runtime_error ("the test's Global.settings was not written");
    }
    if (options.preferences)
    {
        // Opened after the file is written, so it starts from the two values above, and gone
        // before the processor is built.
        GlobalPreferences preferences (true, false);
        options.preferences (preferences);
    }

    fhemu::EmulatorSession::Settings settings;
    // Port 0 leaves the choice of a free port to the emulator; buildProcessor() asks it for the
    // number.
    settings.messagePort = 0;
    emulator = std::make_unique<fhemu::EmulatorSession> (settings);
    if (options.startEngine)
    {
        if (! emulator->start())
            throw std::runtime_error ("the engine emulator did not start");
        // With a driven clock the device has to wait: buildProcessor() lists it once the processor
        // has that clock.
        if (options.listDevice && ! options.drivenModelClock)
            emulator->addDevice (fhemu::EmulatorSession::virtualKolvane (kDeviceUid), false);
        // From here device(), buildProcessor() and hasEngine() count on a running emulator; the
        // emulator object exists even when it was not started.
        engineStarted = true;
    }

    buildProcessor();
    // The processor exists and the editor does not, so the editor reads the changed state when it
    // is made.
    if (options.pluginState)
        options.pluginState (*vantu->getPluginState());
    openEditor();
}

EditorHarness::~EditorHarness()
{
    // The watcher goes first, so that it cannot pick from a menu during the teardown. After
    // endProcessor() the steps for the editor and the processor find null and do nothing.
    menuWatcher.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    closeEditor();
    owner.reset();
    vantu = nullptr;
    // Stopped after the processor, whose end may still send queued edits.
    if (emulator != nullptr)
        emulator->stop();
    // The wrapper type is a global of the process; without the reset it would carry over to
    // whatever is built next.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    fhtest::pumpFor (0ms);
}

void EditorHarness::buildProcessor()
{
    EngineClientOptions client;
    // Held as a member, so the port stays taken while the processor lives and no other program can
    // start to listen there.
    if (! engineStarted)
        noEngine = std::make_unique<HeldPort>();
    client.messagePort = engineStarted ? emulator->getMessagePort() : noEngine->number();
    client.responseTimeout = fhtest::stretchedForSanitizer (3000ms);
    client.messageResponseClock = &messageClock;

    // The factory hands this to juce::AudioProcessor::setTypeOfNextNewPlugin;
    // code that asks for the host's wrapper (juce::PluginHostType::getPluginLoadedAs) reads it too.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = options.wrapper;
    owner = createPluginProcessor (client, juce::PluginHostType::UnknownHost);
    // A borrowed view of the object that owner holds; wherever owner is reset, this must be set to
    // null too.
    vantu = dynamic_cast<VantuAudioProcessor*> (owner.get());
    if (vantu == nullptr)
        throw std::runtime_error ("the plug-in factory made no VantuAudioProcessor");

    if (engineStarted && options.listDevice && options.drivenModelClock)
    {
        // No device has opened yet, so no data object's thread runs: the clock is
        // theirs from their first decision on.
        modelClock = std::make_unique<DrivenClock> (Clock::system().nowMs());
        vantu->getDeviceInterface().setClock (*modelClock);
        emulator->addDevice (fhemu::EmulatorSession::virtualKolvane (kDeviceUid), true);
    }

    if (engineStarted && ! options.listDevice)
    {
        // With no device there is no model to wait for, so the handshake is the sign of readiness.
        // The connection can be null at first, and its protocol version stays 0 until the engine
        // has answered.
        const bool shookHands = fhtest::pumpUntil (
            [&] {
                const auto connection = vantu->getEngineClient().getMessageConnection();
                return connection != nullptr && connection->getProtocolVersion() != 0;
            },
            20000ms);
        if (! shookHands)
            throw std::runtime_error ("the engine emulator did not shake hands");
    }
    else if (engineStarted)
    {
        // The open's own verdict (every read it asked for has ended), and
        // nothing else outstanding either.
        const auto read = waitForWholeModel (*emulator, kDeviceUid, *vantu, 20000ms, true);
        if (! read)
            throw std::runtime_error (read.message());
    }
}

void EditorHarness::openEditor()
{
    // A second call while an editor exists changes nothing.
    if (editorComponent != nullptr)
        return;
    installPluginEditor();
    // JUCE leaves the ownership of a new editor to the caller, so editorComponent deletes it.
    editorComponent.reset (dynamic_cast<PluginAudioProcessorEditor*> (vantu->createEditorIfNeeded()));
    if (editorComponent == nullptr)
        throw std::runtime_error ("the processor's editor hook made no PluginAudioProcessorEditor");

    if (options.onDesktop)
    {
        // Placed before it gets its window, so the window opens there. Without the desktop there
        // is no peer, and the mouse and key methods throw.
        editorComponent->setTopLeftPosition (options.position);
        editorComponent->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editorComponent->setVisible (true);
    }

    // The scale selector's first selection arrives asynchronously and sizes the editor.
    auto& state = *vantu->getPluginState();
    const int scale = MainContentComponent::normalisedScale (state.getIntProperty (PluginStateIds::uiScale, 100));
    fhtest::pumpUntil (
        [&] {
            // Both the stored scale and the width must have settled. At scale 140 the width is
            // ceil (1200 * 140 / 100) = 1680.
            return state.getIntProperty (PluginStateIds::uiScale, 100) == scale
                && editorComponent->getWidth()
                == juce::roundToInt (std::ceil (1200.0f * static_cast<float> (scale) / 100.0f));
        },
        10000ms);
    fhtest::pumpFor (30ms);
    // The editor's first position check counts as a move and closes open pop-ups. It is
    // had now, before a test opens any, so that the editor's own first tick, a second
    // later, finds nothing to close in a test that a slow build has not finished by then.
    editorComponent->timerCallback();
}

void EditorHarness::closeEditor()
{
    if (editorComponent == nullptr)
        return;
    // The window is hidden and its peer removed while the editor is still whole; the loop then
    // gets a turn for messages posted on the way.
    editorComponent->setVisible (false);
    if (editorComponent->isOnDesktop())
        editorComponent->removeFromDesktop();
    editorComponent.reset();
    fhtest::pumpFor (0ms);
}

void EditorHarness::endProcessor()
{
    // The same order as in the destructor, except that the emulator is left running and the
    // wrapper type stays set.
    menuWatcher.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    closeEditor();
    owner.reset();
    // advanceModelClock() tests this pointer, so the clock can still be moved after the processor
    // has ended.
    vantu = nullptr;
    fhtest::pumpFor (0ms);
}

MainContentComponent& EditorHarness::content()
{
    return editorComponent->getContent();
}

fhemu::EmulatorSession::OpenDevice* EditorHarness::device()
{
    // Looked up anew on each call, so callers should not keep the pointer across a close of the
    // device.
    return engineStarted ? emulator->openDevice (kDeviceUid) : nullptr;
}

fhemu::VirtualProject& EditorHarness::project()
{
    auto* open = device();
    if (open == nullptr || open->device == nullptr)
        throw std::runtime_error ("no virtual Kolvane is open");
    return open->device->getProject();
}

void EditorHarness::tick()
{
    // The poll is called directly, so a test need not wait for the timer; the short loop
    // afterwards delivers what the listeners posted.
    vantu->getMachineDataUpdateTimer()->timerCallback();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

bool EditorHarness::pumpUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return fhtest::pumpUntil (condition, timeout);
}

void EditorHarness::pumpFor (std::chrono::milliseconds duration)
{
    fhtest::pumpFor (duration);
}

void EditorHarness::advanceModelClock (double ms)
{
    if (modelClock == nullptr)
        throw std::runtime_error ("the harness has no driven model clock");
    // The time moves before timePassed(), so that the data objects decide by the new time.
    modelClock->advanceMs (ms);
    if (vantu != nullptr)
        vantu->getDeviceInterface().timePassed();
}

bool EditorHarness::announce (const std::vector<fhemu::DeviceNotification>& notifications)
{
    auto* open = device();
    // False also when no engine runs or no device is open, in which case nothing was announced.
    return open != nullptr && open->device != nullptr && open->device->announce (notifications);
}

void EditorHarness::showFromDevice (MachineDataObject& object, const juce::Identifier& id, int value)
{
    object.setValueFromMachine (id, value, false);
}

std::vector<fhemu::RecordedTransaction> EditorHarness::allTransactions (fhemu::EmulatorSession::OpenDevice& open)
{
    return open.dataServer.received().transactions();
}

std::size_t EditorHarness::markWrites()
{
    auto* open = device();
    // The mark counts reads as well, because it is an index into the unfiltered log. It belongs to
    // the device open at that moment; with none open it is 0.
    return open != nullptr ? allTransactions (*open).size() : 0;
}

std::vector<fhemu::RecordedTransaction> EditorHarness::writesSince (std::size_t mark)
{
    std::vector<fhemu::RecordedTransaction> out;
    auto* open = device();
    if (open == nullptr)
        return out;
    // The loop works on one copy, so transactions arriving meanwhile do not disturb it. With a
    // mark of 5 and 8 entries, of which entry 6 is a read, entries 5 and 7 are returned.
    const auto all = allTransactions (*open);
    for (std::size_t i = mark; i < all.size(); ++i)
        if (all[i].header.command != readCommand)
            out.push_back (all[i]);
    return out;
}

void EditorHarness::visit (juce::Component* root, const std::function<bool (juce::Component&)>& visitor)
{
    // Visits a component before its children and ends the whole walk once the visitor returns
    // true. The children are iterated in place, so a visitor must not add or remove components.
    std::function<bool (juce::Component&)> walk = [&] (juce::Component& c) {
        if (visitor (c))
            return true;
        for (auto* child : c.getChildren())
            if (walk (*child))
                return true;
        return false;
    };
    // A null root stands for the editor; with no editor either, nothing is visited.
    if (root == nullptr)
        root = editorComponent.get();
    if (root != nullptr)
        walk (*root);
}

juce::Component* EditorHarness::findByName (const juce::String& name, juce::Component* root)
{
    juce::Component* found = nullptr;
    // The assignment inside the condition sets found back to null on a miss, and the walk stops at
    // the first hit, so null remains when no name matches.
    visit (root, [&] (juce::Component& c) { return (found = c.getName() == name ? &c : nullptr) != nullptr; });
    return found;
}

juce::Component* EditorHarness::findById (const juce::String& componentId, juce::Component* root)
{
    juce::Component* found = nullptr;
    visit (root,
           [&] (juce::Component& c) { return (found = c.getComponentID() == componentId ? &c : nullptr) != nullptr; });
    return found;
}

juce::Component* EditorHarness::findByText (const juce::String& text, juce::Component* root)
{
    // Takes the first exact match in tree order and does not look at visibility, so a hidden
    // component can be returned; isShowing() tells.
    juce::Component* found = nullptr;
    visit (root, [&] (juce::Component& c) {
        juce::String shown;
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            shown = button->getButtonText();
        else if (auto* label = dynamic_cast<juce::Label*> (&c))
            shown = label->getText();
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            shown = box->getText();
        else if (auto* editor = dynamic_cast<juce::TextEditor*> (&c))
            shown = editor->getText();
        else
            return false;
        return (found = shown == text ? &c : nullptr) != nullptr;
    });
    return found;
}

juce::Rectangle<int> EditorHarness::boundsInContent (juce::Component& component)
{
    // getLocalArea() converts through the parents' positions and transforms, which takes the
    // editor's scale out of the result.
    return content().getLocalArea (&component, component.getLocalBounds());
}

bool EditorHarness::isShowing (juce::Component& component)
{
    // Unlike JUCE's Component::isShowing(), this needs no window, so it also works for an editor
    // kept off the desktop.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return ! component.getBounds().isEmpty();
}

void EditorHarness::sendMouse (juce::Component& component, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        throw std::runtime_error ("the component is not in a window: " + component.getName().toStdString());
    // The peer expects positions relative to its own top component, not to the one aimed at.
    const auto inPeer = peer->getComponent().getLocalPoint (&component, at);
    // Code that reads the global modifiers instead of the event's must see the same state. It
    // stays set after the call, and mouseMove() builds on it.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

void EditorHarness::mouseMove (juce::Component& component, std::optional<juce::Point<float>> at)
{
    // Keyboard modifiers of the last event are kept and buttons dropped. To JUCE a move without
    // buttons ends a press, so use mouseDrag() while one is held.
    sendMouse (component, at.value_or (component.getLocalBounds().toFloat().getCentre()),
               juce::ModifierKeys::currentModifiers.withoutMouseButtons());
}

void EditorHarness::mouseDown (juce::Component& component, juce::ModifierKeys buttons,
                               std::optional<juce::Point<float>> at)
{
    // The button stays down for JUCE until an event without buttons arrives, so a mouseUp() should
    // follow.
    sendMouse (component, at.value_or (component.getLocalBounds().toFloat().getCentre()), buttons);
}

void EditorHarness::mouseDrag (juce::Component& component, juce::ModifierKeys buttons, juce::Point<float> at)
{
    // The button flags make this a drag, so pass the ones given to mouseDown().
    sendMouse (component, at, buttons);
}

void EditorHarness::mouseUp (juce::Component& component, std::optional<juce::Point<float>> at, juce::ModifierKeys keys)
{
    sendMouse (component, at.value_or (component.getLocalBounds().toFloat().getCentre()), keys.withoutMouseButtons());
}

void EditorHarness::click (juce::Component& component, juce::ModifierKeys modifiers,
                           std::optional<juce::Point<float>> at)
{
    // Keyboard modifiers alone get the left button added, so Ctrl becomes a Ctrl and left click; a
    // right button passed in is kept as it is.
    if (! modifiers.isAnyMouseButtonDown())
        modifiers = modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
    // The component may go during the click (a menu item, a closing pop-up).
    juce::Component::SafePointer<juce::Component> safe (&component);
    auto* peer = component.getPeer();
    if (peer == nullptr)
        throw std::runtime_error ("the component is not in a window: " + component.getName().toStdString());
    // Worked out once, before any event, because the component may be gone by the time of the
    // release.
    const auto inPeer = peer->getComponent().getLocalPoint (
        &component, at.value_or (component.getLocalBounds().toFloat().getCentre()));
    // The press may close the window. The safe pointer and the fresh peer lookup in send() then
    // let the remaining events fall away.
    juce::Component::SafePointer<juce::Component> peerComponent (&peer->getComponent());
    const auto send = [&] (juce::ModifierKeys mods) {
        if (peerComponent == nullptr)
            return;
        if (auto* p = peerComponent->getPeer())
        {
            juce::ModifierKeys::currentModifiers = mods;
            p->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::Time::currentTimeMillis());
        }
    };
    // The move comes first so that JUCE sees the pointer arrive before the press; the release
    // keeps the keyboard modifiers but has no button.
    send (modifiers.withoutMouseButtons());
    send (modifiers);
    send (modifiers.withoutMouseButtons());
}

bool EditorHarness::pressKey (const juce::KeyPress& key)
{
    auto* peer = editorComponent->getPeer();
    if (peer == nullptr)
        throw std::runtime_error ("the editor is not in a window");
    juce::ModifierKeys::currentModifiers = key.getModifiers();
    const bool used = peer->handleKeyPress (key);
    // Cleared so that the key's modifiers do not leak into a later mouseMove(), which starts from
    // the global state.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    return used;
}

void EditorHarness::moveWindowTo (juce::Point<int> topLeft)
{
    editorComponent->setTopLeftPosition (topLeft);
}

void EditorHarness::pickFromNextMenu (const juce::String& itemText)
{
    // An empty text must become an empty path, which means dismiss; a path holding one empty
    // string would match a child without a title. Arming replaces an earlier watcher, even one
    // still waiting.
    menuWatcher = std::make_unique<MenuWatcher> (itemText.isEmpty() ? juce::StringArray()
                                                                    : juce::StringArray (itemText));
}

void EditorHarness::pickFromNextSubMenu (const juce::StringArray& itemPath)
{
    menuWatcher = std::make_unique<MenuWatcher> (itemPath);
}

bool EditorHarness::menuPickDone() const
{
    // A finished watcher is kept, so this stays true until the next one is armed or the processor
    // is ended.
    return menuWatcher != nullptr && menuWatcher->done;
}

juce::StringArray EditorHarness::openMenuItems()
{
    juce::StringArray items;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); isMenuWindow (window))
        {
            // Reads the newest menu window and then stops, so with a submenu open the parent's
            // items are left out. Children without a title are skipped.
            for (auto* child : window->getChildren())
                if (const auto title = accessibleTitle (*child); title.isNotEmpty())
                    items.add (title);
            break;
        }
    return items;
}

bool EditorHarness::isMenuOpen()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (isMenuWindow (desktop.getComponent (i)))
            return true;
    return false;
}

void EditorHarness::closeModalPopups()
{
    juce::PopupMenu::dismissAllActiveMenus();
    auto* modal = juce::ModalComponentManager::getInstance();
    // Counted down, so that a component leaving the modal stack does not shift those still to
    // come.
    for (int i = modal->getNumModalComponents(); --i >= 0;)
        if (auto* c = modal->getModalComponent (i))
            c->exitModalState (0);
    // JUCE delivers the end of a modal state asynchronously, so the loop has to run before the
    // callbacks have happened.
    fhtest::pumpFor (20ms);
}

juce::Image EditorHarness::snapshot (juce::Component* component, float scale)
{
    auto& c = component != nullptr ? *component : static_cast<juce::Component&> (*editorComponent);
    // The scale multiplies the pixels: a component 1200 wide gives an image 2400 wide at scale 2.
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

bool EditorHarness::writePng (const juce::File& file, juce::Component* component, float scale)
{
    const auto image = snapshot (component, scale);
    // A JUCE FileOutputStream appends to an existing file, so an old picture has to be deleted
    // first.
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

bool EditorHarness::writeScreenshot (const juce::String& name, juce::Component* component)
{
    const char* folder = std::getenv ("FH_SCREENSHOT_DIR");
    // Without the variable nothing is drawn or written, and true lets a test check the result
    // either way.
    if (folder == nullptr)
        return true;
    return writePng (juce::File (folder).getChildFile (name + ".png"), component);
}
}   // namespace fhtest
