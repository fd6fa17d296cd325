/*
 * Builds the plug-in window from its members in declaration order: the artwork set chosen from the
 * physical width, its prefetch, the knobs and switches made from PanelLayout, then their parameter
 * attachments. The constructor then loads pictures, wires and stacks the children, sizes the
 * window and shows the first hardware view. Hardware views from any thread go through post to the
 * message thread. There, applyHardwareView drops stale versions and drives both the
 * HardwareUnitList and the loading overlay. A unit the user picks comes back through unitPicked to
 * the EditorChangeListener.
 */
#include "editor/KolvarControlAudioProcessorEditor.h"

#include "controls/MessageBoxLook.h"
#include "controls/PanelArtwork.h"
#include "editor/EditorIcons.h"
#include "editor/KnobDisplays.h"
#include "editor/PanelLayout.h"
#include "hub/HubAddress.h"
#include "hub/HubProtocol.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "settings/AppSettings.h"
#include "settings/EditorSize.h"

#include <algorithm>

namespace
{
// Shown bare, or with " at " and the hub location appended, by getStatusText.
const juce::String waitingForHubText ("Waiting for Hub");
const juce::String waitingForHardwareText ("Waiting for Hardware");

// Makes one knob per PanelLayout::knobs entry, in that order, each narrowed to a uint8 parameter
// number. All of them share the editor's look and feel, which is declared earlier and so already
// exists.
std::vector<std::unique_ptr<PvnRotarySlider>> makeKnobs (juce::LookAndFeel& lookAndFeel)
{
    std::vector<std::unique_ptr<PvnRotarySlider>> knobs;

    for (const auto& knob : PanelLayout::knobs())
        knobs.push_back (std::make_unique<PvnRotarySlider> (knob.type, (juce::uint8) knob.parameter, &lookAndFeel,
                                                            KnobDisplays::forParameter (knob.parameter)));

    return knobs;
}

/** Starts decoding the pictures the editor draws whole; the filmstrips decode the frames they
    show as they show them. */
std::unique_ptr<ArtworkPrefetch> prefetchArtwork (int artworkSet)
{
    // Only the pictures drawn whole are named here; the knob filmstrips are not prefetched.
    return std::make_unique<ArtworkPrefetch> (artworkSet, PanelArtwork::getWholePictureNames());
}

// Makes one button per PanelLayout::switches entry, in the same order. setUpPictures relies on
// this when it pairs buttons[i] with switches()[i].
std::vector<std::unique_ptr<PvnToggleButton>> makeButtons()
{
    std::vector<std::unique_ptr<PvnToggleButton>> buttons;

    for (const auto& button : PanelLayout::switches())
        buttons.push_back (std::make_unique<PvnToggleButton> ((juce::uint8) button.parameter));

    return buttons;
}

std::unique_ptr<juce::ComboBoxParameterAttachment> makeChoiceAttachment (juce::AudioProcessorValueTreeState& tree,
                                                                         juce::ComboBox& box)
{
    // Without parameter "10" no attachment is made, and the box stays unattached.
    if (auto* parameter = tree.getParameter ("10"))
        return std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, box, tree.undoManager);

    return {};
}

// The result can be shorter than the controls, so its index does not match a control's index.
template <typename Attachment, typename Control>
std::vector<std::unique_ptr<Attachment>> makeAttachments (juce::AudioProcessorValueTreeState& tree,
                                                          const std::vector<std::unique_ptr<Control>>& controls)
{
    std::vector<std::unique_ptr<Attachment>> attachments;

    // A missing parameter leaves its control without a working attachment.
    for (const auto& control : controls)
        if (tree.getParameter (juce::String (control->getControlId())) != nullptr)
            attachments.push_back (
                std::make_unique<Attachment> (tree, juce::String (control->getControlId()), *control));

    return attachments;
}
} // namespace

//==============================================================================
KolvarControlAudioProcessorEditor::KolvarControlAudioProcessorEditor (
    KolvarControlAudioProcessor& owner, PvnPresetHandler& presetStore, EditorChangeListener& listener,
    juce::AudioProcessorValueTreeState& parameterTree, const HardwareView& hardware, juce::Value& hubAddress, int width,
    int height, const std::string& presetName, bool presetModified)
    : juce::AudioProcessorEditor (owner),
      instance (owner),
      changeListener (listener),
      parameters (parameterTree),
      artworkSet (PanelArtwork::chooseSet ((float) width * PanelArtwork::getPhysicalScale (this))),
      prefetch (prefetchArtwork (artworkSet)),
      knobs (makeKnobs (lookAndFeel)),
      buttons (makeButtons()),
      tooltipWindow (this),
      presetBar (presetStore, EditorIcons::makeSaveIcon(), &lookAndFeel),
      settingsDialog (&lookAndFeel),
      settingsButton ("SettingsButton", juce::DrawableButton::ImageFitted),
      recallSheetButton ("RecallSheetButton", juce::DrawableButton::ImageOnButtonBackground),
      recallSheet (owner),
      compareBar (owner),
      hubAddressValue (hubAddress),
      gainMeter (dynamic_cast<juce::AudioParameterBool*> (parameterTree.getParameter ("5"))),
      hardwareSelector (0, &lookAndFeel),
      hardwareUnits (hardwareSelector, *this),
      saturationSecondBox (10, &lookAndFeel),
      choiceAttachment (makeChoiceAttachment (parameterTree, saturationSecondBox)),
      knobAttachments (makeAttachments<juce::AudioProcessorValueTreeState::SliderAttachment> (parameterTree, knobs)),
      buttonAttachments (makeAttachments<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterTree, buttons))
{
    MessageBoxLook::useForMessageBoxes();
    // Runs once every member exists, giving the prefetch the whole build time to decode.
    loadPictures();
    setUpPictures();
    setUpChildren();
    // The size changes here, so resized runs, picks the artwork set again and places the children
    // added just before.
    setSize (width, height);
    setResizable (false, false);
    // Last, so that the hardware list, overlay and preset bar are already set up when the first
    // view is shown.
    showInitialState (hardware, presetName, presetModified);
}

KolvarControlAudioProcessorEditor::~KolvarControlAudioProcessorEditor()
{
    // After this the processor makes no further calls into the editor.
    changeListener.editorClosing();
}

void KolvarControlAudioProcessorEditor::loadPictures()
{
    // The constructor calls this once every other member exists, so that the prefetch has had the
    // time they took.
    for (auto& knob : knobs)
        knob->useArtworkSet (artworkSet);

    // The background is taken from pictures only after they are loaded for the current set.
    pictures.load (artworkSet);
    backgroundImage.setImage (pictures.getBackground(), juce::RectanglePlacement::stretchToFit);
    gainMeter.useArtworkSet (artworkSet);
    loadingOverlay.useArtworkSet (artworkSet);
}

// Does nothing for the set already shown. Otherwise the old set's prefetch is dropped, since it
// decodes pictures no longer used, and everything is reloaded and repainted.
void KolvarControlAudioProcessorEditor::useArtworkSet (int setPercent)
{
    if (setPercent == artworkSet)
        return;

    artworkSet = setPercent;
    prefetch.reset();
    loadPictures();
    repaint();
}

void KolvarControlAudioProcessorEditor::updateArtworkSet()
{
    // Called on every resize, scale change and reparenting. It reloads only when chooseSet gives a
    // different set for width times physical scale.
    useArtworkSet (PanelArtwork::chooseSet ((float) getWidth() * PanelArtwork::getPhysicalScale (this)));
}

void KolvarControlAudioProcessorEditor::setUpPictures()
{
    const auto icon = EditorIcons::makeSettingsIcon();
    settingsButton.setImages (icon.get());
    // The button is a member, so the captured this outlives every click.
    settingsButton.onClick = [this]
    {
        showSettings();
    };

    // No recess is printed for this button: the look and feel draws its face.
    const auto sheetIcon = EditorIcons::makeRecallSheetIcon();
    const auto pressedSheetIcon = EditorIcons::makePressedRecallSheetIcon();
    recallSheetButton.setImages (sheetIcon.get(), nullptr, pressedSheetIcon.get());
    recallSheetButton.setLookAndFeel (&lookAndFeel);
    recallSheetButton.setTitle ("Recall Sheet" + juce::String::fromUTF8 ("\xe2\x80\xa6"));
    recallSheetButton.onClick = [this]
    {
        recallSheet.run();
    };

    // Pairs buttons by index with the switch entries that makeButtons built them from.
    for (size_t i = 0; i < buttons.size(); ++i)
        pictures.giveTo (*buttons[i], PanelLayout::switches()[i]);
}

void KolvarControlAudioProcessorEditor::setUpChildren()
{
    // Item ids start at 1: Off is 1, Low 2, High 3.
    saturationSecondBox.addItemList ({ "Off", "Low", "High" }, 1);

    // The attachment was made before the box had items, so it selected nothing.
    if (auto* choice = parameters.getParameter ("10"))
        for (int index = 0; index < saturationSecondBox.getNumItems(); ++index)
            if (saturationSecondBox.getItemText (index) == choice->getCurrentValueAsText())
                saturationSecondBox.setSelectedItemIndex (index, juce::dontSendNotification);

    tooltipWindow.setLookAndFeel (&lookAndFeel);
    compareBarTips.setLookAndFeel (&lookAndFeel);
    // Notes from the compare bar appear in its own tip window, not the editor's tooltip window.
    compareBar.onNote = [this] (juce::Component& button, const juce::String& note)
    {
        compareBarTips.showNote (button, note);
    };

    // Later children draw above earlier ones; the hard bypass sits inside the meter's ring.
    addAndMakeVisible (tooltipWindow);
    addAndMakeVisible (backgroundImage);

    for (auto& knob : knobs)
        addAndMakeVisible (*knob);

    addAndMakeVisible (hardwareSelector);

    // Buttons with control id 0 are held back until after the gain meter, so they draw above it.
    for (auto& button : buttons)
        if (button->getControlId() != 0)
            addAndMakeVisible (*button);

    addAndMakeVisible (saturationSecondBox);
    addAndMakeVisible (presetBar);
    addAndMakeVisible (settingsButton);
    addAndMakeVisible (recallSheetButton);
    addAndMakeVisible (compareBar);
    addAndMakeVisible (gainMeter);

    for (auto& button : buttons)
        if (button->getControlId() == 0)
            addAndMakeVisible (*button);

    // Added hidden and last, so that when shown they draw over every other child.
    addChildComponent (loadingOverlay);
    addChildComponent (settingsDialog);
}

void KolvarControlAudioProcessorEditor::showInitialState (const HardwareView& hardware, const std::string& presetName,
                                                          bool presetModified)
{
    applyHardwareView (hardware);

    // An empty name leaves the preset bar as it is; a modified preset gets a trailing "*".
    if (!presetName.empty())
        presetBar.showPresetName (juce::String::fromUTF8 (presetName.c_str()) + (presetModified ? "*" : ""));
}

//==============================================================================
void KolvarControlAudioProcessorEditor::parentHierarchyChanged() { updateArtworkSet(); }

void KolvarControlAudioProcessorEditor::setScaleFactor (float newScale)
{
    // The base class applies the new scale first, so the set is chosen for it.
    juce::AudioProcessorEditor::setScaleFactor (newScale);
    updateArtworkSet();
}

void KolvarControlAudioProcessorEditor::resized()
{
    // Picks the picture set before placing, so the controls are laid out with the pictures they
    // will draw.
    updateArtworkSet();
    PanelLayout::placePanel (backgroundImage, knobs, buttons, saturationSecondBox, gainMeter);
    PanelLayout::place (presetBar, PanelLayout::presetBar());
    PanelLayout::place (hardwareSelector, PanelLayout::hardwareSelector());
    PanelLayout::place (settingsButton, PanelLayout::settingsButton());
    PanelLayout::place (recallSheetButton, PanelLayout::recallSheetButton());
    PanelLayout::place (compareBar, PanelLayout::settingsCompareBar());
    PanelLayout::place (loadingOverlay, PanelLayout::loadingOverlay());
    PanelLayout::place (settingsDialog, PanelLayout::panel());
}

// Skips children that are hidden or not part of the panel. ScopedSaveState restores the clip and
// origin after each child. A child lying wholly outside the current clip is not painted, since
// reduceClipRegion returns false.
void KolvarControlAudioProcessorEditor::paintPanel (juce::Graphics& g)
{
    // In the order the editor stacks its children, each clipped to its bounds, as a paint does.
    for (auto* child : getChildren())
    {
        if (!child->isVisible() || !isPartOfPanel (*child))
            continue;

        const juce::Graphics::ScopedSaveState state (g);

        if (g.reduceClipRegion (child->getBounds()))
        {
            g.setOrigin (child->getPosition());
            child->paintEntireComponent (g, false);
        }
    }
}

bool KolvarControlAudioProcessorEditor::isPartOfPanel (const juce::Component& child) const
{
    // Compares addresses, so only the editor's own knob and button objects count.
    const auto isIn = [&child] (const auto& controls)
    {
        return std::any_of (controls.begin(), controls.end(),
                            [&child] (const auto& control) { return control.get() == &child; });
    };

    return &child == &backgroundImage || &child == &saturationSecondBox || &child == &gainMeter || isIn (knobs) ||
           isIn (buttons);
}

void KolvarControlAudioProcessorEditor::showSettings()
{
    // Replaced on each opening. Closing always hides the dialog, but changes are applied only
    // after a Save.
    settingsDialog.onClose = [this] (bool saved, const PvnSettingsDialog::Changes& changes)
    {
        settingsDialog.setVisible (false);

        if (saved)
            applySettingsChanges (changes);
    };

    // Kept on top of the other children while it is open.
    settingsDialog.setAlwaysOnTop (true);
    settingsDialog.setVisible (true);
}

void KolvarControlAudioProcessorEditor::applySettingsChanges (const PvnSettingsDialog::Changes& changes)
{
    // A new resolution resizes the editor, and the resize chooses the artwork set again.
    if (changes.count (AppSettingsKeys::windowResolution) != 0)
        setSize (getEditorSize().width, getEditorSize().height);

    // Whether or not the file changed: the instance goes where the dialog showed.
    hubAddressValue = settingsDialog.getIpAddressText();
}

//==============================================================================
template <typename Handler>
void KolvarControlAudioProcessorEditor::post (Handler&& handler)
{
    // Each call copies safeThis and moves the handler into the queued call. If the editor is
    // deleted before the message thread runs it, the handler is skipped.
    juce::MessageManager::callAsync (
        [editor = safeThis, handler = std::forward<Handler> (handler)]
        {
            if (auto* liveEditor = editor.getComponent())
                handler (*liveEditor);
        });
}

void KolvarControlAudioProcessorEditor::showHardware (const HardwareView& view)
{
    // The view is copied into the posted call, since the caller's view need not outlive this call.
    post ([view] (KolvarControlAudioProcessorEditor& editor) { editor.applyHardwareView (view); });
}

void KolvarControlAudioProcessorEditor::setPresetName (const juce::String& path) { presetBar.showPresetName (path); }

void KolvarControlAudioProcessorEditor::showActiveSlot (SettingsSlot slot) { compareBar.showActiveSlot (slot); }

void KolvarControlAudioProcessorEditor::setGainMeterLevel (uint16_t level) { gainMeter.setLevel (level); }

//==============================================================================
juce::String KolvarControlAudioProcessorEditor::getStatusText (const HardwareView& view,
                                                               const juce::String& hubLocation)
{
    using Status = HardwareView::Status;
    // Built with the explicit byte count, so the whole target name is kept.
    const auto unit = juce::String::fromUTF8 (view.target.data(), (int) view.target.size());

    switch (view.status)
    {
        // For example, a location equal to HubAddress::describe of the default address and port,
        // or an empty one, gives plain "Waiting for Hub". Any other location gives "Waiting for
        // Hub at " followed by that location.
        case Status::waitingForHub:
            // Where it waits matters only when it is not the hub on this computer, on its own port.
            if (hubLocation.isEmpty() ||
                hubLocation == juce::String (HubAddress::describe (AppSettingsKeys::defaultMasterIpAddress,
                                                                   HubProtocol::defaultPort)))
                return waitingForHubText;

            return waitingForHubText + " at " + hubLocation;
        case Status::waitingForHardware:
            return waitingForHardwareText;
        case Status::hardwareDisconnected:
            return "Hardware disconnected. Waiting for reconnect.";
        case Status::hardwareReclaimed:
            return "Hardware has been reclaimed. Select another hardware connection.";
        case Status::hardwareUnreachable:
            return "Connection to hardware could not be established.";
        case Status::hardwareRemoved:
            return "Hardware has been removed. Select another unit.";
        case Status::hardwareInUse:
            return unit + " is in use by another instance. Waiting for it to become available.";
        case Status::unitHeldByLostConnection:
            // With waitSeconds 10 this reads "… Waiting up to 10 s for the hub to let it go."
            return unit + " may still be held by this instance's lost connection. Waiting up to " +
                   juce::String (view.waitSeconds) + " s for the hub to let it go.";
        // A held unit has no status text, so showStatus hides the overlay.
        case Status::unitHeld:
            break;
    }

    return {};
}

void KolvarControlAudioProcessorEditor::applyHardwareView (const HardwareView& view)
{
    // Views may arrive out of order; each holds everything, so only a newer one changes anything.
    if (view.version < shownHardwareVersion)
        return;

    // An equal version passes and is shown again. For example, with version 5 shown, a view of
    // version 4 is dropped and version 5 is reapplied.
    shownHardwareVersion = view.version;
    hardwareUnits.show (view.units, view.target);
    showStatus (view);
}

void KolvarControlAudioProcessorEditor::showStatus (const HardwareView& view)
{
    // The status text is set only when the overlay is hidden or its text differs, so an unchanged
    // status is not set again.
    const auto text = getStatusText (view, instance.getHubLocation());

    if (text.isEmpty())
        loadingOverlay.hideOverlay();
    else if (!loadingOverlay.isVisible() || loadingOverlay.getStatusText() != text)
        loadingOverlay.setStatusText (text);

    // The selector is disabled only while waiting for the hub.
    hardwareSelector.setEnabled (view.status != HardwareView::Status::waitingForHub);
}

// Receives the bare unit name, after any take-over question has been answered, and forwards it
// unchanged.
void KolvarControlAudioProcessorEditor::unitPicked (const std::string& name) { changeListener.hardwareSelected (name); }
