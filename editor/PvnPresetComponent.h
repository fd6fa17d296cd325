#pragma once

#include "controls/PvnDropDownBox.h"
#include "presets/PvnPresetHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The preset bar: a drop-down of every preset the store knows (the list every instance shares,
    as it is when the menu opens), sub-folders as sub-menus, that loads the preset picked, and a save button that writes
   the current state to a file chosen in the system's save dialog. A preset the store refuses to load (its file holds no
    parameters) is reported in a message box, and the bar goes back to what it showed.
    Message thread only. */
class PvnPresetComponent : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    /** The save icon is consumed: the button keeps a copy of it. */
    PvnPresetComponent (PvnPresetHandler& presetStore, std::unique_ptr<juce::Drawable> saveIcon,
                        juce::LookAndFeel* lookAndFeel);
    ~PvnPresetComponent() override;

    /** Reloads the names from the store and selects the first. */
    void refreshPresetList();

    /** Brings the list up to the store's, which other instances may have changed meanwhile, and
        keeps what the box shows: the item selected, or the text with nothing selected. Sends no
        change: nothing is loaded. Runs each time the menu opens. */
    void updatePresetList();

    /** Shows the last piece of a preset path ("Factory/Drums/Kick Tight*" shows "Kick Tight*"),
        selecting the item with exactly that text when there is one. An empty path, or one with
        no piece, leaves the text as it is. */
    void showPresetName (const juce::String& path);

    /** The end of the save dialog: writes the state to the file (".pvf" added when missing) and
        selects the new preset, or tells the user why it was not written: a file the preset list
        would not show under its name (outside the preset folder, the built-in preset's name, ...),
        or one that could not be written. When the extension had to be added and that file
        exists, asks before replacing it. An empty file (the dialog was cancelled) does nothing. */
    void presetFileChosen (const juce::File& file);

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    void writePreset (const juce::File& presetFile);
    /** Selects the item of this name without a change; false when there is none. */
    bool selectPreset (const juce::String& name);
    void refusePreset (const juce::String& name);
    static void showError (const juce::String& message);

    static constexpr const char* refusedTitle = "Preset Not Loaded";

    PvnPresetHandler& presets;
    juce::DrawableButton saveButton;
    PvnDropDownBox presetBox;
    // Made on the first save: making one looks for the system's dialog, which takes a while.
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::String shownText; // the box's text after the last load, save or name shown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnPresetComponent)
};
