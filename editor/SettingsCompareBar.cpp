/*
 * Connects the bar's five buttons to the processor's settings compare and to the clipboard text of
 * SettingsText. The constructor wires the clicks and lights the slot the compare reports as
 * active. Switching slots goes through the compare and then redraws from what the compare reports.
 * resized lays the buttons out as fractions of one fixed design width, so they scale with the bar.
 * Copy checks its own result by reading the clipboard back, and paste either applies a reading or
 * shows the reading's problem in a message box.
 */
#include "editor/SettingsCompareBar.h"

#include "editor/SettingsText.h"
#include "plugin/KolvarControlAudioProcessor.h"

namespace
{
/** The buttons' cells in the bar, left to right, on the panel's design grid (PanelLayout). */
constexpr int slotWidth = 80;
constexpr int slotGap = 8;
constexpr int copyToOtherX = 192;
constexpr int copyToOtherWidth = 140;
constexpr int clipboardX = 380;
constexpr int clipboardWidth = 200;
// The right edge of the Paste button: 380 + 200 + 8 + 200 = 788 design units, which is the width
// every fraction in resized divides by.
constexpr int barWidth = clipboardX + 2 * clipboardWidth + slotGap;

const juce::String arrow = juce::String::fromUTF8 ("\xe2\x86\x92");
} // namespace

SettingsCompareBar::SettingsCompareBar (KolvarControlAudioProcessor& owner)
    : processor (owner)
{
    auto& compare = processor.getSettingsCompare();
    slotAButton.onClick = [this]
    {
        select (SettingsSlot::a);
    };
    slotBButton.onClick = [this]
    {
        select (SettingsSlot::b);
    };
    // Captures the compare itself rather than this, and leaves the slot buttons as they are after
    // copying.
    copyToOtherButton.onClick = [&compare]
    {
        compare.copyActiveToOther();
    };
    copySettingsButton.onClick = [this]
    {
        copySettings();
    };
    pasteSettingsButton.onClick = [this]
    {
        pasteSettings();
    };

    slotAButton.setTooltip ("Settings A: compare with B");
    slotBButton.setTooltip ("Settings B: compare with A");
    copySettingsButton.setTooltip ("Copy the settings to the clipboard as text");
    pasteSettingsButton.setTooltip ("Paste settings copied from any " JucePlugin_Name);

    for (auto* button : { &slotAButton, &slotBButton, &copyToOtherButton, &copySettingsButton, &pasteSettingsButton })
        addAndMakeVisible (*button);

    // Starts from the processor's active slot, so a reopened editor lights the slot in use.
    showActiveSlot (compare.getActiveSlot());
}

void SettingsCompareBar::showActiveSlot (SettingsSlot slot)
{
    slotAButton.setToggleState (slot == SettingsSlot::a, juce::dontSendNotification);
    slotBButton.setToggleState (slot == SettingsSlot::b, juce::dontSendNotification);

    const juce::String active (slotName (slot)), other (slotName (otherSlot (slot)));
    copyToOtherButton.setButtonText (active + arrow + other);
    copyToOtherButton.setTooltip ("Copy " + active + " to " + other);
}

void SettingsCompareBar::select (SettingsSlot slot)
{
    auto& compare = processor.getSettingsCompare();
    compare.select (slot);
    // Redraws from the slot the compare reports, not the one asked for, so the buttons show the
    // compare's actual state.
    showActiveSlot (compare.getActiveSlot());
}

void SettingsCompareBar::resized()
{
    const auto place = [] (juce::Component& button, int x, int width)
    {
        // Each cell becomes a fraction of the bar's width at full height. For example, slot B
        // starts at 88 / 788 ≈ 0.112 of the width.
        button.setBoundsRelative ((float) x / (float) barWidth, 0.0f, (float) width / (float) barWidth, 1.0f);
    };

    place (slotAButton, 0, slotWidth);
    place (slotBButton, slotWidth + slotGap, slotWidth);
    place (copyToOtherButton, copyToOtherX, copyToOtherWidth);
    place (copySettingsButton, clipboardX, clipboardWidth);
    place (pasteSettingsButton, clipboardX + clipboardWidth + slotGap, clipboardWidth);
}

void SettingsCompareBar::copySettings()
{
    auto preset = processor.getCurrentPresetName();

    // The "*" marks a modified preset, which SettingsText::read strips back into presetModified.
    // An unnamed preset gets no mark.
    if (preset.isNotEmpty() && processor.isPresetModified())
        preset << "*";

    const auto text = SettingsText::make (processor.getParameterTree(), processor.getParameterSet().read(), preset,
                                          processor.getSelectedHardwareName());
    juce::SystemClipboard::copyTextToClipboard (text);

    // The note reports whether the clipboard really holds the text, by reading it back and
    // comparing. No note is shown while onNote is unset.
    if (onNote != nullptr)
        onNote (copySettingsButton, juce::SystemClipboard::getTextFromClipboard() == text ? copiedNote : notCopiedNote);
}

void SettingsCompareBar::pasteSettings()
{
    const auto reading =
        SettingsText::read (juce::SystemClipboard::getTextFromClipboard(), processor.getParameterTree());
    auto& compare = processor.getSettingsCompare();

    // A reading with a problem applies nothing and only shows the reason. A named preset is pasted
    // together with its modified flag; otherwise only the values are pasted.
    if (reading.problem.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, pasteRefusedTitle,
                                                reading.problem);
    else if (reading.presetName)
        compare.paste (
            SettingsCompare::Settings { reading.values, reading.presetName->toStdString(), reading.presetModified });
    else
        compare.paste (reading.values);
}
