#pragma once

#include "controls/PvnDropDownBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** The settings page that covers the editor: where the hardware hub runs ("Local", or
    "Remote" with its IPv4 address) and the window size. It reads the settings afresh each time
    it is shown; "Save" writes what changed and reports the changed keys, "Close" reports
    nothing. The owner hides it from onClose. Message thread only. */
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

    /** Called by both buttons: "Save" with true and the changes, "Close" with false and none.
        A Save whose settings file cannot be written calls nothing: the dialog stays open and
        says so, and nothing is changed. */
    std::function<void (bool saved, const Changes& changes)> onClose;

    juce::String getIpAddressText() const { return ipAddressField.getText(); }

    /** The notice shown while the stored hub address names a port, which the field cannot show. */
    static juce::String describeStoredHubPort (const juce::String& stored, int port);

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;

private:
    void reloadSettings();
    void updateFieldFont();
    void save();
    void writeHubLocation (juce::PropertiesFile& settings, Changes& changes);
    void writeWindowResolution (juce::PropertiesFile& settings, Changes& changes);
    void showSaveFailure();
    void showNotice (const juce::String& text);
    static void setUpLabel (juce::Label& label, const juce::String& text, juce::LookAndFeel* lookAndFeelToUse);

    juce::TextButton saveButton { "Save" };
    juce::TextButton closeButton { "Close" };
    juce::TextEditor ipAddressField;
    juce::Label hubLocationLabel;
    juce::Label ipAddressLabel;
    juce::Label ipErrorLabel;
    juce::Label uiSizeLabel;
    juce::Label versionLabel;
    juce::Label noticeLabel; // a failed save, or a stored hub address that is not used or has a port
    PvnDropDownBox hubLocationBox;
    PvnDropDownBox uiSizeBox;
    juce::String storedHubLocation;
    juce::String storedIpAddress;
    juce::String storedResolution;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnSettingsDialog)
};
