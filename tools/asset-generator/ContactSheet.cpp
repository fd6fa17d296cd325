/*
 * Renders the editor's front panel off-screen into an image at a chosen window scale. render
 * overwrites the shared editor size from getEditorSize with the scaled base size and builds a
 * SheetPanel. It then sets the panel's size, which makes JUCE call resized so
 * PanelLayout::placePanel positions every child. Finally it snapshots the panel and puts the old
 * size back. SheetPanel owns every control plus the look-and-feel, picture set and bool parameter
 * those controls point at.
 */
#include "ContactSheet.h"

#include "controls/KolvarGainMeter.h"
#include "controls/PanelArtwork.h"
#include "controls/PvnDropDownBox.h"
#include "controls/PvnLookAndFeel.h"
#include "controls/PvnRotarySlider.h"
#include "controls/PvnToggleButton.h"
#include "editor/PanelLayout.h"
#include "editor/PanelPictures.h"
#include "plugin/KolvarParameterTable.h"
#include "settings/EditorSize.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** The panel as the editor builds it, from the picture set of the chosen size; switches "5" and
    "6" are shown on and the meter lit. */
class SheetPanel : public juce::Component
{
public:
    // Members are built in declaration order, so lookAndFeel and expanderMode already exist when
    // the meter and drop-down box get their addresses. They are also destroyed after them.
    SheetPanel()
        : expanderMode ("5", "Expander Mode", true),
          meter (&expanderMode),
          saturationBox (10, &lookAndFeel)
    {
        // This runs while the panel is constructed, after render has already changed the shared
        // editor size.
        pictures.load (PanelArtwork::chooseSetForChosenSize());
        background.setImage (pictures.getBackground(), juce::RectanglePlacement::stretchToFit);
        addAndMakeVisible (background);
        addKnobs();
        addSwitches();
        addAndMakeVisible (meter);
        meter.setLevel (400);
        // Item IDs start at 1, so "Off" gets ID 1 and is selected below; dontSendNotification
        // keeps listeners quiet.
        saturationBox.addItemList ({ "Off", "Low", "High" }, 1);
        saturationBox.setSelectedId (1, juce::dontSendNotification);
        addAndMakeVisible (saturationBox);
    }

    // Runs from setSize in render; all controls must already exist here.
    void resized() override { PanelLayout::placePanel (background, knobs, switches, saturationBox, meter); }

private:
    void addKnobs()
    {
        for (const auto& placement : PanelLayout::knobs())
        {
            // The knob's parameter number indexes the parameter table directly, so the table needs
            // an entry at every number the layout uses.
            const auto& entry = KolvarParameterTable::entries[(size_t) placement.parameter];
            auto knob = std::make_unique<PvnRotarySlider> (placement.type, (juce::uint8) placement.parameter,
                                                           &lookAndFeel, ValueDisplay {});
            // Whole-number steps from 0 to the parameter's maximum; the default is set without
            // notifying listeners.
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
            pictures.giveTo (*button, placement);
            // Only parameters 5 and 6 start switched on; every other switch starts off.
            button->setToggleState (placement.parameter == 5 || placement.parameter == 6, juce::dontSendNotification);
            addAndMakeVisible (*button);
            switches.push_back (std::move (button));
        }
    }

    PvnLookAndFeel lookAndFeel;
    PanelPictures pictures;
    juce::AudioParameterBool expanderMode;
    juce::ImageComponent background;
    // The vectors own the controls, while the component holds only child pointers. They are
    // declared after lookAndFeel, so they are destroyed before it.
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
    // Each side is the base dimension times scale, truncated to an int. For example, scale 0.5
    // halves both sides and drops any half pixel.
    size = { (int) (scale * (float) EditorSize::baseWidth), (int) (scale * (float) EditorSize::baseHeight) };

    SheetPanel panel;
    panel.setSize (size.width, size.height);
    // The snapshot paints the panel and its children into an image without showing a window.
    auto image = panel.createComponentSnapshot (panel.getLocalBounds());

    size = savedSize;
    return image;
}
