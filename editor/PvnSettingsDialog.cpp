#include "editor/PvnSettingsDialog.h"

#include "hub/HubAddress.h"
#include "settings/AppSettings.h"
#include "settings/EditorSize.h"

namespace
{
const juce::Colour veil { 0xe6000000 };
const juce::Colour errorRed { 0xffff0000 };

constexpr const char* localHub = "Local";
constexpr const char* remoteHub = "Remote";
constexpr int remoteIndex = 1;
} // namespace

juce::String PvnSettingsDialog::describeStoredHubPort (const juce::String& stored, int port)
{
    return "The stored hub address \"" + stored + "\" names port " + juce::String (port) +
           ", which this page cannot show: it is kept until you save another hub location or address.";
}

PvnSettingsDialog::PvnSettingsDialog (juce::LookAndFeel* lookAndFeelToUse)
    : hubLocationBox (0, lookAndFeelToUse),
      uiSizeBox (0, lookAndFeelToUse)
{
    saveButton.setLookAndFeel (lookAndFeelToUse);
    closeButton.setLookAndFeel (lookAndFeelToUse);
    ipAddressField.setLookAndFeel (lookAndFeelToUse);
    hubLocationBox.addItemList ({ localHub, remoteHub }, 1);

    for (const auto percent : { 75, 100, 150, 200, 400 })
        uiSizeBox.addItem (juce::String (percent) + "%", percent);

    setUpLabel (hubLocationLabel, "Select Hardware Hub Location", lookAndFeelToUse);
    setUpLabel (ipAddressLabel, "Enter remote IP address", lookAndFeelToUse);
    setUpLabel (ipErrorLabel, "Please specify a correct IP address", nullptr);
    setUpLabel (uiSizeLabel, "UI Size", lookAndFeelToUse);
    setUpLabel (versionLabel, JucePlugin_VersionString, lookAndFeelToUse);
    setUpLabel (noticeLabel, {}, nullptr);
    hubLocationLabel.attachToComponent (&hubLocationBox, false);
    ipAddressLabel.attachToComponent (&ipAddressField, false);
    ipErrorLabel.attachToComponent (&ipAddressField, false);
    uiSizeLabel.attachToComponent (&uiSizeBox, false);
    ipErrorLabel.setColour (juce::Label::textColourId, errorRed);
    noticeLabel.setColour (juce::Label::textColourId, errorRed);
    noticeLabel.setJustificationType (juce::Justification::centredRight);

    hubLocationBox.addListener (this);
    uiSizeBox.addListener (this);
    saveButton.addListener (this);
    closeButton.addListener (this);
    ipAddressField.addListener (this);

    for (auto* child : std::initializer_list<juce::Component*> {
             &hubLocationBox, &hubLocationLabel, &saveButton, &closeButton, &uiSizeLabel, &uiSizeBox, &versionLabel })
        addAndMakeVisible (child);

    addChildComponent (ipAddressLabel);
    addChildComponent (ipAddressField);
    addChildComponent (ipErrorLabel);
    addChildComponent (noticeLabel);
}

PvnSettingsDialog::~PvnSettingsDialog()
{
    ipAddressField.removeListener (this);
    closeButton.removeListener (this);
    saveButton.removeListener (this);
    uiSizeBox.removeListener (this);
    hubLocationBox.removeListener (this);
}

void PvnSettingsDialog::setUpLabel (juce::Label& label, const juce::String& text, juce::LookAndFeel* lookAndFeelToUse)
{
    label.setText (text, juce::dontSendNotification);
    label.setBorderSize (juce::BorderSize<int> (0));
    label.setLookAndFeel (lookAndFeelToUse);
}

void PvnSettingsDialog::paint (juce::Graphics& g) { g.fillAll (veil); }

void PvnSettingsDialog::resized()
{
    hubLocationBox.setBoundsRelative (0.05f, 0.255f, 0.18f, 0.15f);
    ipAddressField.setBoundsRelative (0.05f, 0.555f, 0.18f, 0.15f);
    uiSizeBox.setBoundsRelative (0.25f, 0.255f, 0.18f, 0.15f);
    closeButton.setBoundsRelative (0.94f, 0.76f, 0.05f, 0.18f);
    saveButton.setBoundsRelative (0.88f, 0.76f, 0.05f, 0.18f);
    versionLabel.setBoundsRelative (0.97f, 0.01f, 0.18f, 0.15f);
    noticeLabel.setBoundsRelative (0.25f, 0.76f, 0.62f, 0.18f);
    updateFieldFont();
}

void PvnSettingsDialog::updateFieldFont()
{
    // Sized from the window size record, like the rest of the editor's text.
    const auto height = (float) getEditorSize().width * 14.0f / (float) EditorSize::baseWidth;
    ipAddressField.applyFontToAllText (ipAddressField.getFont().withHeight (height));
}

void PvnSettingsDialog::visibilityChanged()
{
    if (isVisible())
        reloadSettings();
}

void PvnSettingsDialog::reloadSettings()
{
    // Another instance may have saved since: read the file again.
    reloadAppSettings();
    noticeLabel.setVisible (false);
    auto* settings = getAppSettings().getUserSettings();

    storedHubLocation = settings->getValue (AppSettingsKeys::hubLocation, AppSettingsKeys::defaultHubLocation);
    hubLocationBox.setSelectedItemIndex (storedHubLocation == remoteHub ? remoteIndex : 0, juce::sendNotificationAsync);

    // The field shows the address the link uses, which is the default when the stored one is not
    // an address; a Save then writes that address over the stored one. A port stored with the
    // address has no place in the field: it is kept until another address is saved.
    const auto used = readHubAddress();
    const auto parts = HubAddress::split (used.toStdString());
    ipAddressField.setText (parts ? juce::String (parts->address) : used, true);
    storedIpAddress = ipAddressField.getText();

    if (const auto unusable = getUnusableHubAddress(); unusable.isNotEmpty())
    {
        storedIpAddress = unusable;
        showNotice (describeUnusableHubAddress (unusable));
    }
    else if (parts && parts->port != 0)
    {
        showNotice (describeStoredHubPort (used, parts->port));
    }

    storedResolution = settings->getValue (AppSettingsKeys::windowResolution, AppSettingsKeys::defaultWindowResolution);

    for (int index = 0; index < uiSizeBox.getNumItems(); ++index)
    {
        if (uiSizeBox.getItemText (index) == storedResolution)
        {
            uiSizeBox.setSelectedItemIndex (index, juce::sendNotificationAsync);
            break;
        }
    }
}

void PvnSettingsDialog::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &hubLocationBox)
        return;

    const auto index = hubLocationBox.getSelectedItemIndex();

    if (index == 0)
    {
        ipAddressField.setVisible (false);
    }
    else if (index == remoteIndex)
    {
        ipAddressField.setVisible (true);
        ipErrorLabel.setVisible (false);
    }
}

void PvnSettingsDialog::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != &ipAddressField || !ipAddressField.isVisible())
        return;

    const auto valid = isIpv4Address (ipAddressField.getText());
    ipAddressLabel.setVisible (valid);
    ipErrorLabel.setVisible (!valid);
    saveButton.setEnabled (valid);
}

void PvnSettingsDialog::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        save();
    else if (onClose != nullptr)
        onClose (false, {});
}

void PvnSettingsDialog::save()
{
    Changes changes;
    auto* settings = getAppSettings().getUserSettings();
    writeHubLocation (*settings, changes);
    writeWindowResolution (*settings, changes);

    if (!saveAppSettings())
    {
        // Kept only in memory, the values would be lost at the next show: drop them now.
        reloadAppSettings();
        showSaveFailure();
        return;
    }

    noticeLabel.setVisible (false);

    // The size as the box shows it now, as the text just written: the box tells its listeners later.
    if (changes.count (AppSettingsKeys::windowResolution) != 0)
    {
        const auto scale = (float) uiSizeBox.getSelectedId();
        getEditorSize() = { (int) (scale * (float) EditorSize::baseWidth / 100.0f),
                            (int) (scale * (float) EditorSize::baseHeight / 100.0f) };
    }

    if (onClose != nullptr)
        onClose (true, changes);
}

void PvnSettingsDialog::showSaveFailure()
{
    const auto file = getAppSettings().getUserSettings()->getFile();
    showNotice ("The settings could not be saved to " + file.getFullPathName());
}

void PvnSettingsDialog::showNotice (const juce::String& text)
{
    noticeLabel.setText (text, juce::dontSendNotification);
    noticeLabel.setVisible (true);
}

void PvnSettingsDialog::writeHubLocation (juce::PropertiesFile& settings, Changes& changes)
{
    const auto location = hubLocationBox.getText();

    if (location == storedHubLocation && ipAddressField.getText() == storedIpAddress)
        return;

    settings.setValue (AppSettingsKeys::hubLocation, location);
    changes[AppSettingsKeys::hubLocation] = location;

    if (location != remoteHub)
        ipAddressField.setText (AppSettingsKeys::defaultMasterIpAddress, true);

    const auto address = ipAddressField.getText();
    settings.setValue (AppSettingsKeys::masterIpAddress, address);
    changes[AppSettingsKeys::masterIpAddress] = address;
}

void PvnSettingsDialog::writeWindowResolution (juce::PropertiesFile& settings, Changes& changes)
{
    const auto size = uiSizeBox.getText();

    // With no size picked there is nothing to save: an empty size would make a 0 x 0 window.
    if (size.isEmpty() || size == storedResolution)
        return;

    settings.setValue (AppSettingsKeys::windowResolution, size);
    changes[AppSettingsKeys::windowResolution] = size;
}
