/*
 * Shows the plug-in's editor in a desktop window whose plug-in holder runs the processor and keeps
 * its state in the given settings. The constructor sizes the window to the editor and restores its
 * saved position. The destructor saves that position and tears everything down in a fixed order.
 */
#include "app/standalone/KolvarStandaloneWindow.h"

namespace
{
// A position no saved window has; placeOnScreen centres the window when either coordinate still
// reads this.
constexpr int unsetPosition = -100;
} // namespace

KolvarStandaloneWindow::KolvarStandaloneWindow (juce::PropertySet& settingsToUse, const juce::String& unitToPick)
    : juce::DocumentWindow (
          JucePlugin_Name,
          juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      settings (settingsToUse),
      holder (&settingsToUse, false)
{
    // Passing false puts the title bar buttons on the right, which leaves the left end free for
    // the Options button.
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    // Calling the Component version adds the button to the window itself rather than to its
    // content, so it can sit in the title bar.
    juce::Component::addAndMakeVisible (optionsButton);
    optionsButton.setTriggeredOnMouseDown (true);
    optionsButton.onClick = [this]
    {
        showOptionsMenu();
    };

    // The window follows the editor's size, which the plug-in's own settings change.
    editor.reset (holder.processor->createEditorIfNeeded());
    // The window only borrows the editor, which it owns through its unique_ptr. Passing true
    // resizes the window to the editor, which placeOnScreen relies on.
    setContentNonOwned (editor.get(), true);
    setResizable (false, false);
    placeOnScreen();

    if (unitToPick.isNotEmpty())
        picker = std::make_unique<HardwarePicker> (*editor, unitToPick);
}

KolvarStandaloneWindow::~KolvarStandaloneWindow()
{
    settings.setValue ("windowX", getX());
    settings.setValue ("windowY", getY());

    // The picker is reset first because it refers to the editor. Clearing the content before the
    // editor is reset leaves the window holding no pointer to a deleted editor.
    picker.reset();
    holder.stopPlaying();
    clearContentComponent();
    editor.reset();
}

void KolvarStandaloneWindow::placeOnScreen()
{
    const auto x = settings.getIntValue ("windowX", unsetPosition);
    const auto y = settings.getIntValue ("windowY", unsetPosition);

    if (x == unsetPosition || y == unsetPosition)
        centreWithSize (getWidth(), getHeight());
    else
        setBoundsConstrained ({ x, y, getWidth(), getHeight() });
}

void KolvarStandaloneWindow::savePluginState() { holder.savePluginState(); }

void KolvarStandaloneWindow::closeButtonPressed()
{
    savePluginState();
    juce::JUCEApplicationBase::quit();
}

void KolvarStandaloneWindow::resized()
{
    juce::DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void KolvarStandaloneWindow::showOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem ("Audio/MIDI Settings...", [this] { holder.showAudioSettingsDialog(); });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (optionsButton));
}
