#pragma once

#include "controls/ArtworkPrefetch.h"
#include "controls/KolvarGainMeter.h"
#include "controls/PvnDropDownBox.h"
#include "controls/PvnLookAndFeel.h"
#include "controls/PvnRotarySlider.h"
#include "controls/PvnToggleButton.h"
#include "controls/PvnTooltipWindow.h"
#include "editor/HardwareUnitList.h"
#include "editor/PanelPictures.h"
#include "editor/PvnLoadingDialog.h"
#include "editor/PvnPresetComponent.h"
#include "editor/PvnSettingsDialog.h"
#include "editor/RecallSheetCommand.h"
#include "editor/SettingsCompareBar.h"
#include "editor/SmoothImageComponent.h"
#include "editor/StripTooltipWindow.h"
#include "plugin/EditorChangeListener.h"
#include "plugin/ProcessorChangeListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class KolvarControlAudioProcessor;

/** The plug-in window: the unit's front panel drawn from pictures, with its knobs and switches
    attached to the parameters, the gain meter, the preset bar, the hardware selector, the
    settings, the recall sheet (RecallSheetCommand) and the A/B compare and copy/paste controls
    (SettingsCompareBar). It is laid out on the panel's design grid and scales with the chosen
    window size.

    The processor drives it through ProcessorChangeListener from any thread; those calls only
    post their work to the message thread, where it runs if the editor still exists. */
class KolvarControlAudioProcessorEditor : public juce::AudioProcessorEditor,
                                          public ProcessorChangeListener,
                                          private HardwareUnitList::Listener
{
public:
    /** Called by the processor on the message thread, holding none of its locks, with what it
        shows of the hub and its units now. */
    KolvarControlAudioProcessorEditor (KolvarControlAudioProcessor& owner, PvnPresetHandler& presetStore,
                                       EditorChangeListener& changeListener,
                                       juce::AudioProcessorValueTreeState& parameters, const HardwareView& hardware,
                                       juce::Value& hubAddressValue, int width, int height,
                                       const std::string& presetName, bool presetModified);
    ~KolvarControlAudioProcessorEditor() override;

    void resized() override;
    void parentHierarchyChanged() override;
    void setScaleFactor (float newScale) override;

    /** The picture set the panel is drawn from (see PanelArtwork). The editor picks the set for
        the physical pixels it covers whenever its size or scale changes or it is put in a window. */
    int getArtworkSet() const noexcept { return artworkSet; }

    /** Draws the panel from another picture set until the editor next picks one itself. */
    void useArtworkSet (int setPercent);

    /** Draws the front panel as the editor shows it, with the editor's top-left corner at the
        origin: the panel picture with its knobs, switches, box and meter, but not the top strip's
        controls nor anything shown over the panel (overlay, value tip, settings). */
    void paintPanel (juce::Graphics& g);

    /** Called from any thread while the processor holds its editor lock: posts its work. */
    void showHardware (const HardwareView& view) override;

    /** Shows a preset path (ending in "*" while modified) in the preset bar. */
    void setPresetName (const juce::String& path) override;

    /** Lights the active settings slot. */
    void showActiveSlot (SettingsSlot slot) override;

    /** Called from any thread while the processor holds its editor lock. */
    void setGainMeterLevel (uint16_t level) override;

    /** The overlay's text for a view of an instance that looks for its hub at this location
        ("address:port"); empty when the overlay is hidden. */
    static juce::String getStatusText (const HardwareView& view, const juce::String& hubLocation);

    /** Applies the settings a Save reported: a new window size or hub address. */
    void applySettingsChanges (const PvnSettingsDialog::Changes& changes);

private:
    void applyHardwareView (const HardwareView& view);
    void showStatus (const HardwareView& view);

    // What the hardware list tells the editor, on the message thread.
    void unitPicked (const std::string& name) override;

    void loadPictures();
    void updateArtworkSet();
    void setUpPictures();
    void setUpChildren();
    void showSettings();
    bool isPartOfPanel (const juce::Component& child) const;
    void showInitialState (const HardwareView& hardware, const std::string& presetName, bool presetModified);

    template <typename Handler>
    void post (Handler&& handler);

    const KolvarControlAudioProcessor& instance;
    EditorChangeListener& changeListener;
    juce::AudioProcessorValueTreeState& parameters;
    PvnLookAndFeel lookAndFeel;
    int artworkSet;
    std::unique_ptr<ArtworkPrefetch> prefetch; // decodes the set while the editor is built; kept until the set changes

    // The pictures come before the controls that draw them, so that they outlive them.
    PanelPictures pictures;

    std::vector<std::unique_ptr<PvnRotarySlider>> knobs;
    std::vector<std::unique_ptr<PvnToggleButton>> buttons;
    PvnLoadingDialog loadingOverlay;
    PvnTooltipWindow tooltipWindow;
    PvnPresetComponent presetBar;
    PvnSettingsDialog settingsDialog;
    juce::DrawableButton settingsButton;
    juce::DrawableButton recallSheetButton;
    RecallSheetCommand recallSheet;
    SettingsCompareBar compareBar;
    StripTooltipWindow compareBarTips { *this, compareBar };
    SmoothImageComponent backgroundImage;
    juce::Value& hubAddressValue;
    KolvarGainMeter gainMeter;
    PvnDropDownBox hardwareSelector;
    HardwareUnitList hardwareUnits; // the selector's items: made after the selector, gone before it
    uint32_t shownHardwareVersion = 0;
    PvnDropDownBox saturationSecondBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> choiceAttachment;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> knobAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    // Made on the message thread at construction; the notifications copy it from other threads.
    const juce::Component::SafePointer<KolvarControlAudioProcessorEditor> safeThis { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvarControlAudioProcessorEditor)
};
