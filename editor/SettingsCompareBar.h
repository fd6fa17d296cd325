#pragma once

#include "controls/PvnTextButton.h"
#include "plugin/SettingsSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KolvarControlAudioProcessor;

/** The top strip's compare and share controls: the settings slots "A" and "B" (the active one
    lit; clicking the other switches to it), a button that copies the active slot to the other
    ("A→B" or "B→A"), and "Copy" and "Paste", which put the settings on the system clipboard as text
    (SettingsText) and apply such text again, or say in a message box why they will not. Copy says
    in a note under its button that the settings are on the clipboard. A paste makes the preset
    its text names the active slot's, marked as modified when the values differ from that preset
    here (SettingsCompare::paste).

    Message thread. The processor tells the editor which slot is active (showActiveSlot); a switch
    made here shows at once. */
class SettingsCompareBar : public juce::Component
{
public:
    explicit SettingsCompareBar (KolvarControlAudioProcessor& processor);

    void showActiveSlot (SettingsSlot slot);

    void resized() override;

    /** Shows a short note under one of the bar's buttons; the editor shows it with the strip's tips. */
    std::function<void (juce::Component& button, const juce::String& note)> onNote;

    /** Shown when a paste is refused, above the reason. */
    static constexpr const char* pasteRefusedTitle = "Settings Not Pasted";

    /** Copy's note once the clipboard holds the settings, or when it would not take them. */
    static constexpr const char* copiedNote = "Settings copied to the clipboard";
    static constexpr const char* notCopiedNote = "The clipboard did not take the settings";

private:
    void select (SettingsSlot slot);
    void copySettings();
    void pasteSettings();

    KolvarControlAudioProcessor& processor;
    PvnTextButton slotAButton { "A" };
    PvnTextButton slotBButton { "B" };
    PvnTextButton copyToOtherButton { {} };
    PvnTextButton copySettingsButton { "Copy" };
    PvnTextButton pasteSettingsButton { "Paste" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsCompareBar)
};
