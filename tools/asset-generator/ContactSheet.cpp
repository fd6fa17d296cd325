#include "ContactSheet.h"

#include "BinaryData.h"
#include "controls/KolvarGainMeter.h"
#include "controls/PvnDropDownBox.h"
#include "controls/PvnLookAndFeel.h"
#include "controls/PvnRotarySlider.h"
#include "controls/PvnToggleButton.h"
#include "editor/EditorSize.h"
#include "editor/PanelLayout.h"
#include "plugin/KolvarParameterTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::Image cached (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

/** The panel as the editor builds it; switches "5" and "6" are shown on and the meter lit. */
class SheetPanel : public juce::Component
{
public:
    SheetPanel()
        : expanderMode ("5", "Expander Mode", true),
          meter (&expanderMode),
          saturationBox (10, &lookAndFeel)
    {
        background.setImage (cached (BinaryData::background_png, BinaryData::background_pngSize),
                             juce::RectanglePlacement::stretchToFit);
        addAndMakeVisible (background);
        addKnobs();
        addSwitches();
        addAndMakeVisible (meter);
        meter.setLevel (400);
        saturationBox.addItemList ({ "Off", "Low", "High" }, 1);
        saturationBox.setSelectedId (1, juce::dontSendNotification);
        addAndMakeVisible (saturationBox);
    }

    void resized() override { PanelLayout::placePanel (background, knobs, switches, saturationBox, meter); }

private:
    void addKnobs()
    {
        for (const auto& placement : PanelLayout::knobs())
        {
            const auto& entry = KolvarParameterTable::entries[(size_t) placement.parameter];
            auto knob = std::make_unique<PvnRotarySlider> (placement.type, (juce::uint8) placement.parameter,
                                                           &lookAndFeel, ValueDisplay {});
            knob->setRange (0.0, entry.maximum, 1.0);
            knob->setValue (entry.defaultValue, juce::dontSendNotification);
            addAndMakeVisible (*knob);
            knobs.push_back (std::move (knob));
        }
    }

    void addSwitches()
    {
        for (const auto& placement : PanelLayout::switches())
        {
            auto button = std::make_unique<PvnToggleButton> ((juce::uint8) placement.parameter);
            const auto* onImage = placement.parameter == 5 ? &onBlue : &on;
            button->setImages (placement.big ? &bigOff : &off, placement.big ? &bigDown : &down,
                               placement.big ? &bigOn : onImage);
            button->setToggleState (placement.parameter == 5 || placement.parameter == 6, juce::dontSendNotification);
            addAndMakeVisible (*button);
            switches.push_back (std::move (button));
        }
    }

    PvnLookAndFeel lookAndFeel;
    juce::Image off = cached (BinaryData::button_01off_png, BinaryData::button_01off_pngSize);
    juce::Image down = cached (BinaryData::button_02down_png, BinaryData::button_02down_pngSize);
    juce::Image on = cached (BinaryData::button_03on_png, BinaryData::button_03on_pngSize);
    juce::Image onBlue = cached (BinaryData::button_04onblue_png, BinaryData::button_04onblue_pngSize);
    juce::Image bigOff = cached (BinaryData::buttonbig_01off_png, BinaryData::buttonbig_01off_pngSize);
    juce::Image bigDown = cached (BinaryData::buttonbig_02down_png, BinaryData::buttonbig_02down_pngSize);
    juce::Image bigOn = cached (BinaryData::buttonbig_03on_png, BinaryData::buttonbig_03on_pngSize);
    juce::AudioParameterBool expanderMode;
    juce::ImageComponent background;
    std::vector<std::unique_ptr<PvnRotarySlider>> knobs;
    std::vector<std::unique_ptr<PvnToggleButton>> switches;
    KolvarGainMeter meter;
    PvnDropDownBox saturationBox;
};
} // namespace

juce::Image ContactSheet::render (float scale)
{
    auto& size = getEditorSize();
    const auto savedSize = size;
    size = { (int) (scale * (float) EditorSize::baseWidth), (int) (scale * (float) EditorSize::baseHeight) };

    SheetPanel panel;
    panel.setSize (size.width, size.height);
    auto image = panel.createComponentSnapshot (panel.getLocalBounds());

    size = savedSize;
    return image;
}
