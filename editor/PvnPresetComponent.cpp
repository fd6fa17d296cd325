/*
 * Runs the preset bar: a drop-down filled from the preset handler's names, and a save button that
 * opens the system save dialog. Picking an item asks the handler to load it. shownText remembers
 * what the box showed after the last load, save or shown name, so a refused load or a vanished
 * selection can put that text back. Saving runs from buttonClicked through the asynchronous
 * chooser to presetFileChosen, then an optional replace question, then writePreset, which reloads
 * the list and selects the new file's name.
 */
#include "editor/PvnPresetComponent.h"

#include "presets/PresetFolder.h"

PvnPresetComponent::PvnPresetComponent (PvnPresetHandler& presetStore, std::unique_ptr<juce::Drawable> saveIcon,
                                        juce::LookAndFeel* lookAndFeelToUse)
    : presets (presetStore),
      saveButton ("PresetSaveButton", juce::DrawableButton::ImageFitted),
      presetBox (0, lookAndFeelToUse)
{
    saveButton.setImages (saveIcon.get());
    saveButton.addListener (this);
    presetBox.addListener (this);
    // The list is brought up to date just before the menu shows, so presets saved elsewhere
    // appear.
    presetBox.onMenuOpening = [this]
    {
        updatePresetList();
    };
    addAndMakeVisible (presetBox);
    addAndMakeVisible (saveButton);
    refreshPresetList();
}

PvnPresetComponent::~PvnPresetComponent()
{
    presetBox.removeListener (this);
    saveButton.removeListener (this);
}

void PvnPresetComponent::refreshPresetList()
{
    presetBox.clear (juce::sendNotificationAsync);
    presetBox.setItemPaths (presets.getPresetNames());
    presetBox.setSelectedItemIndex (0, juce::dontSendNotification);
    // shownText follows the first item; a refused load later falls back to this text.
    shownText = presetBox.getText();
}

void PvnPresetComponent::updatePresetList()
{
    auto names = presets.getPresetNames();

    // Equal lists leave the box untouched, including its current text.
    if (names == presetBox.getItemPaths())
        return;

    // The selected path is read before the items are replaced. With nothing selected (index -1),
    // or that path no longer listed, the box gets shownText back.
    const auto index = presetBox.getSelectedItemIndex();
    const auto selected = index >= 0 ? presetBox.getItemPath (index) : juce::String();
    presetBox.setItemPaths (std::move (names));

    if (selected.isEmpty() || !selectPreset (selected))
        presetBox.setText (shownText, juce::dontSendNotification);
}

void PvnPresetComponent::showPresetName (const juce::String& path)
{
    const auto pieces = splitPath (path);

    if (!pieces.isEmpty())
        presetBox.setText (pieces[pieces.size() - 1], juce::dontSendNotification);

    shownText = presetBox.getText();
}

void PvnPresetComponent::resized()
{
    // The box takes 90% of the width and the button 8% starting at 91.3%, leaving gaps of 1.3%
    // between them and 0.7% at the right edge.
    presetBox.setBoundsRelative (0.0f, 0.0f, 0.9f, 1.0f);
    saveButton.setBoundsRelative (0.913f, 0.0f, 0.08f, 1.0f);
}

void PvnPresetComponent::comboBoxChanged (juce::ComboBox*)
{
    const auto index = presetBox.getSelectedItemIndex();

    // Index -1 means the text was set without an item, so nothing is loaded.
    if (index < 0)
        return;

    const auto name = presetBox.getItemPath (index).trimEnd();

    // Only a successful load moves shownText; a refusal restores the text shown before it.
    if (presets.loadPreset (name))
        shownText = presetBox.getText();
    else
        refusePreset (name);
}

void PvnPresetComponent::refusePreset (const juce::String& name)
{
    presetBox.setText (shownText, juce::dontSendNotification);
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, refusedTitle,
                                            "The preset \"" + name +
                                                "\" was not loaded: its file holds no Kolvar Control parameters. "
                                                "Nothing was changed.");
}

void PvnPresetComponent::buttonClicked (juce::Button*)
{
    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                              juce::FileBrowserComponent::warnAboutOverwriting;

    // The chooser is kept as a member because launchAsync returns at once and the dialog outlives
    // this call.
    if (fileChooser == nullptr)
        fileChooser = std::make_unique<juce::FileChooser> ("Save Preset", getPresetFolder(),
                                                           juce::String ("*") + PvnPresetHandler::fileExtension);

    fileChooser->launchAsync (
        chooserFlags,
        [safeThis = juce::Component::SafePointer<PvnPresetComponent> (this)] (const juce::FileChooser& chooser)
        {
            // The SafePointer becomes null if the component is deleted while the dialog is open,
            // so a late result is dropped.
            if (safeThis != nullptr)
                safeThis->presetFileChosen (chooser.getResult());
        });
}

void PvnPresetComponent::presetFileChosen (const juce::File& file)
{
    // A cancelled dialog gives a file with no name.
    if (file.getFileName().isEmpty())
        return;

    // The dialog warned about the name typed, not about the name with the extension added.
    const auto extensionAdded = !file.hasFileExtension (PvnPresetHandler::fileExtension);
    // A name typed as "Mix" becomes "Mix" followed by fileExtension, in the same folder.
    const auto presetFile =
        extensionAdded ? file.getSiblingFile (file.getFileName() + PvnPresetHandler::fileExtension) : file;

    if (const auto problem = presets.getSaveProblem (presetFile); problem.isNotEmpty())
    {
        showError (problem);
        return;
    }

    // A name that already had the extension was checked by the dialog, and a new file needs no
    // question; only an added extension onto an existing file asks.
    if (!extensionAdded || !presetFile.exists())
    {
        writePreset (presetFile);
        return;
    }

    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, "Replace Preset",
        "A preset named \"" + presetFile.getFileNameWithoutExtension() + "\" already exists. Replace it?", "Replace",
        "Cancel", this,
        juce::ModalCallbackFunction::create (
            [safeThis = juce::Component::SafePointer<PvnPresetComponent> (this), presetFile] (int result)
            {
                // Result 0 is the Cancel choice; the SafePointer drops the answer if the component
                // has gone.
                if (safeThis != nullptr && result != 0)
                    safeThis->writePreset (presetFile);
            }));
}

void PvnPresetComponent::writePreset (const juce::File& presetFile)
{
    if (!presets.savePreset (presetFile))
    {
        showError ("An error occurred during the save operation.");
        return;
    }

    // The list is reloaded so the new file appears, and then its name is selected without loading
    // anything.
    refreshPresetList();
    selectPreset (PvnPresetHandler::presetNameForFile (presetFile));
}

void PvnPresetComponent::showError (const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error", message);
}

bool PvnPresetComponent::selectPreset (const juce::String& name)
{
    // Item paths are compared exactly; the first match wins, so with duplicate names the earliest
    // is selected.
    for (int index = 0; index < presetBox.getNumItems(); ++index)
    {
        if (presetBox.getItemPath (index) == name)
        {
            presetBox.setSelectedItemIndex (index, juce::dontSendNotification);
            shownText = presetBox.getText();
            return true;
        }
    }

    return false;
}
