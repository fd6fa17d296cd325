#pragma once

#include "controls/PvnDropDownBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** The settings page that covers the editor: where the hardware hub runs ("Local", or
    "Remote" with its IPv4 address and, for a hub that does not listen on the hub's own port, a
    port: "10.0.0.5:4000") and the window size. It reads the settings afresh each time it is shown;
    "Save" writes what changed, makes what it shows the hub address of every instance and reports
    the changed keys, "Close" and Escape report nothing. The owner hides it from onClose.

    Its text grows with the window size. A window larger than its display (200 % on a small
    screen) shows only part of the page: the controls are laid out on that part, smaller if need
    be. Message thread only. */
class PvnSettingsDialog : public juce::Component,
                          public juce::Button::Listener,
                          public juce::ComboBox::Listener,
                          public juce::TextEditor::Listener
{
public:
    /** Setting key to the value this Save wrote; only keys that were written. */
    using Changes = std::map<juce::String, juce::String>;

    explicit PvnSettingsDialog (juce::LookAndFeel* lookAndFeel);
    ~PvnSettingsDialog() override;

    /** Called by both buttons and Escape: "Save" with true and the changes, "Close" and Escape with
        false and none. A Save whose settings file cannot be written calls nothing: the dialog stays
        open and says so, and nothing is changed. */
    std::function<void (bool saved, const Changes& changes)> onClose;

    /** The hub address shown; after a Save, the one saved ("127.0.0.1", with the port shown, for "Local"). */
    juce::String getIpAddressText() const { return ipAddressField.getText(); }

    /** What the dialog shows, for "Local", of a port named with the address. */
    static juce::String describeLocalHubPort (int port);

    /** The part of the dialog that its display shows, in the dialog's coordinates: all of it
        unless its window is larger than the display or partly off it. The page is laid out on
        that part (SettingsPageLayout). */
    juce::Rectangle<int> getAreaOnDisplay() const;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;

private:
    void reloadSettings();
    void showLocation();
    void checkAddress();
    void setTextHeight (float height);
    void save();
    juce::String getAddressToSave() const;
    void writeHubLocation (juce::PropertiesFile& settings, const juce::String& address, Changes& changes);
    void writeWindowResolution (juce::PropertiesFile& settings, Changes& changes);
    void showSaveFailure();
    void showNotice (const juce::String& text);
    void close();
    static void setUpLabel (juce::Label& label, const juce::String& text, juce::LookAndFeel* lookAndFeelToUse);

    juce::TextButton saveButton { "Save" };
    juce::TextButton closeButton { "Close" };
    juce::TextEditor ipAddressField;
    juce::Label hubLocationLabel;
    juce::Label ipAddressLabel;
    juce::Label ipErrorLabel;
    juce::Label uiSizeLabel;
    juce::Label versionLabel;
    juce::Label localPortLabel; // "Local" with a port: where the field would be
    juce::Label noticeLabel;    // a failed save, or a stored hub address that is not used
    PvnDropDownBox hubLocationBox;
    PvnDropDownBox uiSizeBox;
    juce::String storedHubLocation;
    juce::String storedIpAddress;
    juce::String storedResolution;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnSettingsDialog)
};
