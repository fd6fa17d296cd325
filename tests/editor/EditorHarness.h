#pragma once

#include "RecordingChangeListener.h"
#include "controls/PvnDropDownBox.h"
#include "editor/KolvarControlAudioProcessorEditor.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/ReservedPort.h"

#include <map>
#include <memory>
#include <string>

/** An editor opened on a real processor with a chosen initial state, as the processor would
    open it, and the editor's calls to the processor recorded. */
class EditorHarness
{
public:
    struct Opening
    {
        HardwareView hardware { {}, {}, HardwareView::Status::waitingForHardware };
        std::string presetName;
        bool presetModified = false;
        int width = 1324;
        int height = 194;
    };

    EditorHarness();
    explicit EditorHarness (const Opening& opening);
    ~EditorHarness();

    /** Runs every posted call, and those they post in turn (the editor's notifications post to
        the message thread). */
    static void settle();

    /** Gives the editor a view newer than any before, as the processor would, and settles. */
    void show (HardwareView view);

    PvnDropDownBox& hardwareSelector();
    PvnDropDownBox& saturationSecondBox();
    PvnLoadingDialog& overlay();
    PvnPresetComponent& presetBar();
    PvnDropDownBox& presetBox();
    PvnSettingsDialog& settingsDialog();
    PvnRotarySlider& knob (int parameter);
    PvnToggleButton& button (int parameter);
    juce::Component& childNamed (const juce::String& name);

    /** The texts of the selector's items in list order. */
    std::vector<juce::String> hardwareItems();

    /** The overlay's text while it is shown, empty while hidden. */
    juce::String shownStatus();

    const ReservedPort noHub;
    KolvarControlAudioProcessor processor { noHub.getPort() };
    RecordingChangeListener listener;
    std::unique_ptr<KolvarControlAudioProcessorEditor> editor;

private:
    uint32_t lastVersion = 0;
};
