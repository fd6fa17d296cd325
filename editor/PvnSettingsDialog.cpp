#include "editor/PvnSettingsDialog.h"

#include "editor/SettingsPageLayout.h"
#include "hub/HubAddress.h"
#include "settings/AppSettings.h"
#include "settings/EditorSize.h"
#include "settings/SharedHubAddress.h"

namespace
{
const juce::Colour veil { 0xe6000000 };
const juce::Colour errorRed { 0xffff0000 };
const juce::Colour plainText { 0xffd9d9d9 };

constexpr const char* localHub = "Local";
constexpr const char* remoteHub = "Remote";
constexpr int remoteIndex = 1;

/** The text height at the base size; the labels, the field and the notice scale it. */
constexpr float baseTextHeight = 14.0f;

/** The port an address text names; 0 when it names none or is no address. */
int getPort (const juce::String& address)
{
    const auto parts = HubAddress::split (address.toStdString());
    return parts ? parts->port : 0;
}
} // namespace

juce::String PvnSettingsDialog::describeLocalHubPort (int port)
{
    return "On this computer, port " + juce::String (port);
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
    setUpLabel (localPortLabel, {}, nullptr);
    setUpLabel (noticeLabel, {}, nullptr);
    hubLocationLabel.attachToComponent (&hubLocationBox, false);
    ipAddressLabel.attachToComponent (&ipAddressField, false);
    ipErrorLabel.attachToComponent (&ipAddressField, false);
    uiSizeLabel.attachToComponent (&uiSizeBox, false);
    ipErrorLabel.setColour (juce::Label::textColourId, errorRed);
    noticeLabel.setColour (juce::Label::textColourId, errorRed);
    localPortLabel.setColour (juce::Label::textColourId, plainText);
    versionLabel.setJustificationType (juce::Justification::centredRight);
    localPortLabel.setJustificationType (juce::Justification::centredLeft);
    noticeLabel.setJustificationType (juce::Justification::topLeft);

    // Nothing is squeezed: the page leaves room for the whole text.
    for (auto* label : { &localPortLabel, &noticeLabel })
        label->setMinimumHorizontalScale (1.0f);

    hubLocationBox.addListener (this);
    uiSizeBox.addListener (this);
    saveButton.addListener (this);
    closeButton.addListener (this);
    ipAddressField.addListener (this);
    setWantsKeyboardFocus (true);

    for (auto* child : std::initializer_list<juce::Component*> {
             &hubLocationBox, &hubLocationLabel, &saveButton, &closeButton, &uiSizeLabel, &uiSizeBox, &versionLabel })
        addAndMakeVisible (child);

    addChildComponent (ipAddressLabel);
    addChildComponent (ipAddressField);
    addChildComponent (ipErrorLabel);
    addChildComponent (localPortLabel);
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

juce::Rectangle<int> PvnSettingsDialog::getAreaOnDisplay() const
{
    const auto onScreen = getScreenBounds();
    const auto* display =
        getPeer() != nullptr ? juce::Desktop::getInstance().getDisplays().getDisplayForRect (onScreen) : nullptr;

    if (display == nullptr)
        return getLocalBounds();

    const auto shown = getLocalArea (nullptr, display->userArea.getIntersection (onScreen));
    return shown.isEmpty() ? getLocalBounds() : shown;
}

void PvnSettingsDialog::resized()
{
    const auto page = getLocalBounds();
    const auto area = getAreaOnDisplay();

    // First the text, then the places: attached labels take their height from their font.
    setTextHeight (baseTextHeight * SettingsPageLayout::getScale (page, area));

    using Place = SettingsPageLayout::Place;
    const std::pair<juce::Component*, Place> places[] {
        { &hubLocationBox, Place::hubLocationBox },
        { &ipAddressField, Place::ipAddressField },
        { &localPortLabel, Place::localPort },
        { &uiSizeBox, Place::uiSizeBox },
        { &noticeLabel, Place::notice },
        { &saveButton, Place::saveButton },
        { &closeButton, Place::closeButton },
        { &versionLabel, Place::version },
    };

    for (const auto& [child, place] : places)
        child->setBounds (SettingsPageLayout::getPlace (place, page, area));
}

void PvnSettingsDialog::setTextHeight (float height)
{
    const juce::Font font (height);

    for (auto* label : { &hubLocationLabel, &ipAddressLabel, &ipErrorLabel, &uiSizeLabel, &versionLabel,
                         &localPortLabel, &noticeLabel })
        label->setFont (font);

    ipAddressField.setFont (font);
    ipAddressField.applyFontToAllText (font);
}

void PvnSettingsDialog::visibilityChanged()
{
    if (!isVisible())
        return;

    reloadSettings();
    resized(); // the window may have moved since
    grabKeyboardFocus();
}

bool PvnSettingsDialog::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    close();
    return true;
}

void PvnSettingsDialog::textEditorEscapeKeyPressed (juce::TextEditor&) { close(); }

void PvnSettingsDialog::close()
{
    if (onClose != nullptr)
        onClose (false, {});
}

void PvnSettingsDialog::reloadSettings()
{
    // Another instance may have saved since: read the file again. An address another process saved
    // is then the address of every instance of this one.
    reloadAppSettings();
    SharedHubAddress::getInstance().read();
    noticeLabel.setVisible (false);
    auto* settings = getAppSettings().getUserSettings();

    storedHubLocation = settings->getValue (AppSettingsKeys::hubLocation, AppSettingsKeys::defaultHubLocation);
    hubLocationBox.setSelectedItemIndex (storedHubLocation == remoteHub ? remoteIndex : 0, juce::dontSendNotification);

    // The field shows the address the link uses, port and all, which is the default when the
    // stored one is not an address; a Save then writes that address over the stored one.
    ipAddressField.setText (readHubAddress(), true);
    storedIpAddress = ipAddressField.getText();

    if (const auto unusable = getUnusableHubAddress(); unusable.isNotEmpty())
    {
        storedIpAddress = unusable;
        showNotice (describeUnusableHubAddress (unusable));
    }

    showLocation();
    checkAddress();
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
    if (box == &hubLocationBox)
        showLocation();
}

void PvnSettingsDialog::showLocation()
{
    const auto index = hubLocationBox.getSelectedItemIndex();
    const auto port = getPort (ipAddressField.getText());

    // "Local" shows no address, but a port named with it.
    ipAddressField.setVisible (index == remoteIndex);
    localPortLabel.setText (describeLocalHubPort (port), juce::dontSendNotification);
    localPortLabel.setVisible (index == 0 && port != 0);

    if (index == remoteIndex)
        ipErrorLabel.setVisible (false);
}

void PvnSettingsDialog::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == &ipAddressField && ipAddressField.isVisible())
        checkAddress();
}

void PvnSettingsDialog::checkAddress()
{
    const auto valid = isHubAddress (ipAddressField.getText());
    saveButton.setEnabled (valid);

    // The labels follow the field when it is shown or hidden: only a shown field has either.
    if (ipAddressField.isVisible())
    {
        ipAddressLabel.setVisible (valid);
        ipErrorLabel.setVisible (!valid);
    }
}

void PvnSettingsDialog::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        save();
    else
        close();
}

juce::String PvnSettingsDialog::getAddressToSave() const
{
    if (hubLocationBox.getText() == remoteHub)
        return ipAddressField.getText();

    // The hub on this computer, on the port shown with it.
    const auto port = getPort (ipAddressField.getText());
    return juce::String (AppSettingsKeys::defaultMasterIpAddress) + (port != 0 ? ":" + juce::String (port) : "");
}

void PvnSettingsDialog::save()
{
    Changes changes;
    auto* settings = getAppSettings().getUserSettings();
    const auto address = getAddressToSave();
    writeHubLocation (*settings, address, changes);
    writeWindowResolution (*settings, changes);

    if (!saveAppSettings())
    {
        // Kept only in memory, the values would be lost at the next show: drop them now.
        reloadAppSettings();
        showSaveFailure();
        return;
    }

    // What the page shows is now where every instance looks for the hub, saved or not.
    ipAddressField.setText (address, true);
    noticeLabel.setVisible (false);
    SharedHubAddress::getInstance().saved (address);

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

void PvnSettingsDialog::writeHubLocation (juce::PropertiesFile& settings, const juce::String& address, Changes& changes)
{
    const auto location = hubLocationBox.getText();

    if (location == storedHubLocation && address == storedIpAddress)
        return;

    settings.setValue (AppSettingsKeys::hubLocation, location);
    changes[AppSettingsKeys::hubLocation] = location;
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
