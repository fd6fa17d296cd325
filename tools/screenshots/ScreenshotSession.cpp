/*
 * Writes sample presets, starts a simulated hub and creates a processor linked to the hub's port,
 * then drives that processor's editor into various states and writes each as a PNG in the output
 * folder. The constructor fixes the order: presets on disk, then the hub running, then the
 * processor. connect must succeed before any shoot method runs, since every picture assumes the
 * unit is held. Each shoot method opens its own editor through openEditor, and any picture that
 * cannot be made or written adds to numFailed rather than stopping the session.
 */
#include "ScreenshotSession.h"
#include "app/KolvarControlPlugin.h"

#include "editor/KolvarControlAudioProcessorEditor.h"
#include "editor/RecallSheet.h"
#include "presets/PresetFolder.h"
#include "settings/EditorSize.h"
#include "support/MessagePump.h"

#include <iostream>

namespace
{
// The unit the host state in connect targets, and whose holder on the hub connect waits for.
const std::string heldUnit = "Kolvar-001";

HubSimulator::Options hubOptions()
{
    HubSimulator::Options options;
    // The processor is created with whatever hub.getPort() reports once the hub has started, not
    // with this value.
    options.port = 0;
    options.unitNames = HubSimulator::makeUnitNames (3);
    options.meterHz = 0;
    return options;
}

// Searches only the direct children of parent, not deeper descendants, and returns the first of
// the given type that the predicate accepts, or nullptr; the default predicate accepts any child
// of that type.
template <typename Type>
Type* findChild (
    juce::Component& parent, const std::function<bool (Type&)>& predicate = [] (Type&) { return true; })
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && predicate (*typed))
            return typed;

    return nullptr;
}

void setParameter (KolvarControlAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    // Takes a value in the parameter's own units and converts it to the normalised 0 to 1 range
    // that setValueNotifyingHost expects.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

/** Walks an open popup menu with the keyboard: down a number of times, then right into the sub-menu. */
juce::Component* openSubMenu (juce::Component& stage, juce::Component& menu, int downPresses)
{
    for (int i = 0; i < downPresses; ++i)
        menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    // The child count is taken before the key press, so a sub-menu window that opens becomes the
    // child at index before.
    const auto before = stage.getNumChildComponents();
    menu.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    pumpMessagesUntil ([&] { return stage.getNumChildComponents() > before; }, std::chrono::seconds (2));
    // Returns nullptr if no new window appeared within the two seconds.
    return stage.getNumChildComponents() > before ? stage.getChildComponent (before) : nullptr;
}
} // namespace

ScreenshotSession::ScreenshotSession (juce::File outputFolder)
    : folder (std::move (outputFolder)),
      hub (hubOptions())
{
    writePresets();
    hub.start();
    processor = std::make_unique<KolvarControlPlugin> (hub.getPort());
}

ScreenshotSession::~ScreenshotSession()
{
    // The processor goes first, so its link to the hub is released while the hub is still running.
    processor.reset();
    hub.stop();
}

void ScreenshotSession::writePresets()
{
    for (const auto* name : { "Factory/Bass/Round Bottom", "Factory/Drums/Kick Tight", "Factory/Drums/Snare Crack",
                              "Factory/Vocals/Vocal Smash", "Live/Room Glue", "Mine", "Mix Bus" })
    {
        // Every preset has the same content: a single PARAM with id 21 at 100.
        juce::XmlElement root ("Parameters");
        auto* threshold = root.createNewChildElement ("PARAM");
        threshold->setAttribute ("id", "21");
        threshold->setAttribute ("value", "100.0");

        // Slashes in a name become sub-folders, for example Factory/Drums/Kick Tight.pvf, which is
        // why the parent directory is created first.
        const auto file = getPresetFolder().getChildFile (juce::String (name) + ".pvf");
        file.getParentDirectory().createDirectory();
        root.writeTo (file);
    }
}

bool ScreenshotSession::connect()
{
    // Id 21 is set to 150 here while every written preset holds 100, so the preset loaded from the
    // state differs from its file.
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> { { "21", 150.0f },
                                                                                          { "14", 8.0f },
                                                                                          { "18", 4.0f },
                                                                                          { "16", 3.0f },
                                                                                          { "20", 2.0f },
                                                                                          { "10", 1.0f },
                                                                                          { "5", 1.0f },
                                                                                          { "1", 1.0f },
                                                                                          { "8", 1.0f } })
        setParameter (*processor, id, value);

    // A host state that targets a unit and a modified factory preset.
    juce::MemoryOutputStream state;
    processor->getParameterTree().copyState().writeToStream (state);
    // The size is one more than the name's length, so the terminating null is written too.
    state.write (heldUnit.c_str(), heldUnit.size() + 1);
    // After the tree state and the unit name come a byte 1, the preset path without a terminator,
    // and a byte 0, in the order setStateInformation is given them.
    state.writeByte (1);
    state.writeText ("Factory/Drums/Kick Tight", false, false, nullptr);
    state.writeByte (0);
    processor->setStateInformation (state.getData(), (int) state.getDataSize());

    // False if the processor has not registered with the hub or the hub shows no holder for the
    // unit before pumpMessagesUntil gives up.
    return pumpMessagesUntil ([this] { return processor->isHubRegistered() && hub.findUnit (heldUnit)->holder != 0; });
}

std::unique_ptr<juce::AudioProcessorEditor> ScreenshotSession::openEditor (const juce::String& resolution)
{
    // The editor size is set before createEditor so that the new editor is built at this
    // resolution.
    getEditorSize() = EditorSize::fromResolution (resolution);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());

    // A fixed meter level, so every picture shows the same reading.
    if (auto* kolvarEditor = dynamic_cast<KolvarControlAudioProcessorEditor*> (editor.get()))
        kolvarEditor->setGainMeterLevel (420);

    // Delivers the messages the new editor has posted before anything is snapshotted.
    pumpPendingMessages();
    return editor;
}

void ScreenshotSession::write (juce::Component& component, const juce::String& name)
{
    writeImage (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), name);
}

void ScreenshotSession::writeImage (const juce::Image& image, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".png");
    // Removed first because a FileOutputStream on an existing file writes at its end rather than
    // replacing it.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight()
                  << ")\n";
    }
    else
    {
        // Main returns 1 if this count is not zero at the end.
        ++numFailed;
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
    }
}

void ScreenshotSession::shootWindowSizes()
{
    for (const auto* resolution : { "75%", "100%", "150%", "200%", "400%" })
    {
        auto editor = openEditor (resolution);
        // For example, 400% gives the file name editor-400.
        write (*editor, "editor-" + juce::String (resolution).trimCharactersAtEnd ("%"));
    }
}

void ScreenshotSession::shootTopStrip()
{
    // Slot B active, so that the picture shows a lit slot and the copy button's other direction.
    processor->getSettingsCompare().select (SettingsSlot::b);

    for (const auto* resolution : { "100%", "200%" })
    {
        auto editor = openEditor (resolution);
        // The strip height depends on the editor's height, so the 200 % picture has a taller strip
        // than the 100 % one.
        const auto strip = editor->getLocalBounds().withHeight (RecallSheet::getTopStripHeight (editor->getHeight()));
        const auto image = editor->createComponentSnapshot (strip, true, 1.0f);
        writeImage (image, "top-strip-" + juce::String (resolution).trimCharactersAtEnd ("%"));
    }

    // Slot A is selected again so the shots that follow start from slot A.
    processor->getSettingsCompare().select (SettingsSlot::a);
}

void ScreenshotSession::shootStatuses()
{
    auto editor = openEditor ("100%");
    auto& kolvarEditor = dynamic_cast<KolvarControlAudioProcessorEditor&> (*editor);

    using Status = HardwareView::Status;
    // A copy of the processor's current view with the held unit as target.
    auto view = processor->getHardwareView();
    view.target = heldUnit;

    // The processor's own views are older than these.
    view.version += 1000;
    const std::pair<Status, const char*> statuses[] = {
        { Status::waitingForHub, "overlay-status-0" },        { Status::waitingForHardware, "overlay-status-1" },
        { Status::hardwareDisconnected, "overlay-status-2" }, { Status::hardwareReclaimed, "overlay-status-3" },
        { Status::hardwareUnreachable, "overlay-status-4" },  { Status::hardwareRemoved, "overlay-hardware-removed" },
        { Status::hardwareInUse, "overlay-hardware-in-use" },
    };

    for (const auto& [status, name] : statuses)
    {
        view.status = status;
        // Each shown status needs a higher version than the one before it.
        ++view.version;
        kolvarEditor.showHardware (view);
        pumpPendingMessages();
        write (*editor, name);
    }
}

void ScreenshotSession::shootSettings()
{
    auto editor = openEditor ("100%");
    // The dialog is already a child before the click; the click only has to show it.
    auto* button = findChild<juce::Button> (*editor, [] (juce::Button& b) { return b.getName() == "SettingsButton"; });
    auto* dialog = findChild<PvnSettingsDialog> (*editor);

    if (button == nullptr || dialog == nullptr)
    {
        ++numFailed;
        return;
    }

    button->triggerClick();
    pumpPendingMessages();
    write (*editor, "settings-dialog");

    // Picks the second entry and types an address with an octet above 255, which is what the
    // second picture shows.
    findChild<PvnDropDownBox> (*dialog)->setSelectedId (2, juce::sendNotificationSync);
    findChild<juce::TextEditor> (*dialog)->setText ("192.168.300.2", true);
    pumpPendingMessages();
    write (*editor, "settings-dialog-invalid-address");
}

void ScreenshotSession::shootPresetMenu()
{
    auto editor = openEditor ("100%");
    auto* bar = findChild<PvnPresetComponent> (*editor);

    if (bar == nullptr)
    {
        ++numFailed;
        return;
    }

    auto& presetBox = *findChild<PvnDropDownBox> (*bar);

    // The menu opens inside the editor's stage window rather than in a window of its own, so that
    // one picture shows both. Open menus need their window on screen.
    juce::Component stage;
    // The stage is made the size of the editor, and the editor is moved into it as its first
    // child.
    stage.setSize (editor->getWidth(), editor->getHeight());
    stage.addAndMakeVisible (*editor);
    stage.setVisible (true);
    stage.addToDesktop (0);

    // A menu closes itself while the application has no focus.
    stage.setWantsKeyboardFocus (true);
    // The grab is retried on every pass of the pump until focus arrives, for up to two seconds.
    pumpMessagesUntil (
        [&]
        {
            stage.grabKeyboardFocus();
            return stage.hasKeyboardFocus (false);
        },
        std::chrono::seconds (2));

    // The menu as the box opens it, in the box's look.
    auto menu = *presetBox.getRootMenu();
    menu.setLookAndFeel (&presetBox.getLookAndFeel());
    auto* label = findChild<juce::Label> (presetBox);
    // With the stage as parent, the root menu window becomes the stage's second child, after the
    // editor.
    menu.showMenuAsync (
        presetBox.getLookAndFeel().getOptionsForComboBoxPopupMenu (presetBox, *label).withParentComponent (&stage));
    pumpMessagesUntil ([&] { return stage.getNumChildComponents() > 1; }, std::chrono::seconds (2));

    // Leaves first (-Init-, Mine, Mix Bus), then the folders Factory and Live; in Factory: Bass, Drums, Vocals.
    auto* rootWindow = stage.getNumChildComponents() > 1 ? stage.getChildComponent (1) : nullptr;
    // Counting the three leaves above it, the fourth down press lands on Factory; one press inside
    // Factory lands on Bass.
    auto* factory = rootWindow != nullptr ? openSubMenu (stage, *rootWindow, 4) : nullptr;

    // A missing sub-menu is counted as a failure, but the picture is still written.
    if (factory == nullptr || openSubMenu (stage, *factory, 1) == nullptr)
        ++numFailed;

    write (stage, "preset-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    // Pumping lets the dismissed menu windows close before the stage goes away.
    pumpPendingMessages();
    // The stage is declared after the editor and so is destroyed before it; the editor is taken
    // out of the stage first.
    stage.removeChildComponent (editor.get());
}
