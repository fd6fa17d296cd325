// The panel's layout on the design grid, the knobs and switches on it, and the editor's size.

#include "ComponentSearch.h"
#include "EditorHarness.h"
#include "editor/KnobDisplays.h"
#include "settings/EditorSize.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Rect = juce::Rectangle<int>;

juce::Component& meterOf (EditorHarness& harness) { return *ComponentSearch::find<KolvarGainMeter> (*harness.editor); }

juce::Component& backgroundOf (EditorHarness& harness)
{
    return *ComponentSearch::find<juce::ImageComponent> (*harness.editor);
}

// Converts a real value into the parameter's normalised 0–1 range and notifies the host, so the
// editor's controls update as they would under host automation.
void setParameter (EditorHarness& harness, const juce::String& id, float realValue)
{
    auto* parameter = harness.processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}
} // namespace

// At 1324 × 194 the editor is at its design size, so design-grid coordinates equal pixels.
TEST (EditorLayout, PlacesEveryChildOnTheDesignGridAt100Percent)
{
    EditorHarness harness;
    EXPECT_EQ (harness.editor->getBounds(), Rect (0, 0, 1324, 194));

    // Maps each knob's control id to its expected x, y, width and height.
    const std::map<int, Rect> knobs {
        { 11, { 19, 59, 82, 78 } },   { 12, { 108, 95, 82, 78 } },  { 13, { 185, 95, 82, 78 } },
        { 14, { 274, 79, 90, 90 } },  { 15, { 366, 59, 82, 78 } },  { 21, { 450, 79, 90, 90 } },
        { 18, { 844, 79, 90, 90 } },  { 19, { 943, 95, 82, 78 } },  { 16, { 1019, 95, 82, 78 } },
        { 17, { 1096, 95, 82, 78 } }, { 20, { 1203, 59, 82, 78 } },
    };
    // Button 0 is the single 88 × 88 switch, which later tests find above the gain meter.
    const std::map<int, Rect> buttons {
        { 1, { 17, 137, 38, 38 } },  { 2, { 67, 137, 38, 38 } },   { 3, { 388, 137, 38, 38 } },
        { 4, { 558, 124, 38, 38 } }, { 5, { 558, 66, 38, 38 } },   { 7, { 789, 124, 38, 38 } },
        { 6, { 789, 66, 38, 38 } },  { 8, { 1248, 137, 38, 38 } }, { 9, { 1275, 137, 38, 38 } },
        { 0, { 648, 66, 88, 88 } },
    };

    for (const auto& [parameter, bounds] : knobs)
        EXPECT_EQ (harness.knob (parameter).getBounds(), bounds) << "knob " << parameter;

    for (const auto& [parameter, bounds] : buttons)
        EXPECT_EQ (harness.button (parameter).getBounds(), bounds) << "button " << parameter;

    // Lookups are lambdas, so each child is found inside the loop and a missing one throws while
    // its label is known. The overlay starts at y 34, below the top strip.
    const std::vector<std::tuple<const char*, std::function<juce::Component&()>, Rect>> others {
        { "background", [&]() -> juce::Component& { return backgroundOf (harness); }, { 0, 0, 1324, 194 } },
        { "saturation box",
          [&]() -> juce::Component& { return harness.saturationSecondBox(); },
          { 1183, 152, 68, 12 } },
        { "gain meter", [&]() -> juce::Component& { return meterOf (harness); }, { 602, 56, 181, 119 } },
        { "preset bar", [&]() -> juce::Component& { return harness.presetBar(); }, { 136, 7, 300, 20 } },
        { "hardware selector", [&]() -> juce::Component& { return harness.hardwareSelector(); }, { 602, 7, 180, 20 } },
        { "settings button",
          [&]() -> juce::Component& { return harness.childNamed ("SettingsButton"); },
          { 110, 7, 20, 20 } },
        { "overlay", [&]() -> juce::Component& { return harness.overlay(); }, { 0, 34, 1324, 194 } },
        { "settings dialog", [&]() -> juce::Component& { return harness.settingsDialog(); }, { 0, 0, 1324, 194 } },
    };

    for (const auto& [name, component, bounds] : others)
        EXPECT_EQ (component().getBounds(), bounds) << name;
}

// 993 × 145 is the grid at 75 % (194 × 0.75 = 145.5, given as 145). Button 0's x of 486 and width
// of 66 are exactly 75 % of 648 and 88. Its expected height of 65 is not 88 × 0.75, which the test
// name puts down to rounding each bound on its own.
TEST (EditorLayout, RoundsEachBoundOnItsOwnAt75Percent)
{
    EditorHarness::Opening opening;
    opening.width = 993;
    opening.height = 145;
    EditorHarness harness (opening);

    EXPECT_EQ (harness.editor->getBounds(), Rect (0, 0, 993, 145));
    EXPECT_EQ (harness.button (0).getBounds(), Rect (486, 50, 66, 65));
}

TEST (EditorLayout, TheHardBypassLiesAboveTheMeterAndTheTopStripAboveTheOverlay)
{
    EditorHarness::Opening hubDown;
    hubDown.hardware.status = HardwareView::Status::waitingForHub;
    EditorHarness harness (hubDown);
    // The editor is made visible because `getComponentAt` skips invisible components; settling
    // lets posted work run first.
    harness.editor->setVisible (true);
    EditorHarness::settle();

    // (692, 90) falls inside both button 0 and the meter, yet the overlay shown while waiting for
    // the hub must catch it.
    EXPECT_EQ (harness.editor->getComponentAt (692, 90), &harness.overlay());
    // (200, 15) is above the overlay's top at y 34, so the preset bar stays reachable.
    EXPECT_TRUE (harness.presetBar().isParentOf (harness.editor->getComponentAt (200, 15)));

    harness.overlay().hideOverlay();
    // With the overlay hidden, (692, 110) hits button 0 rather than the meter beneath it. (610,
    // 150) lies left of button 0's x of 648, so it reaches the meter.
    EXPECT_EQ (harness.editor->getComponentAt (692, 110), &harness.button (0));
    EXPECT_EQ (harness.editor->getComponentAt (610, 150), &meterOf (harness));
}

TEST (EditorLayout, KnobsReadTheirPrintedScales)
{
    EditorHarness harness;

    // Parameter, knob value, text.
    const std::vector<std::tuple<const char*, float, const char*>> cases {
        { "11", 0.0f, "16 Hz" },     { "12", 5.0f, "106 Hz" },     { "13", 2.0f, "44 Hz" },
        { "14", 0.0f, "-3.0 dB" },   { "14", 12.0f, "3.0 dB" },    { "15", 3.0f, "200 Hz" },
        { "16", 0.0f, "0.2 ms" },    { "17", 5.0f, "300 ms" },     { "18", 1.0f, "0.5 dB" },
        { "19", 0.0f, "1.25 : 1" },  { "20", 7.0f, "8 " },         { "21", 0.0f, "-35.00 dB" },
        { "21", 127.0f, "0.00 dB" }, { "21", 255.0f, "20.00 dB" },
    };

    for (const auto& [id, value, text] : cases)
    {
        setParameter (harness, id, value);
        // The id string also names the knob: "21" becomes control id 21.
        EXPECT_EQ (harness.knob (juce::String (id).getIntValue()).getValueText(), juce::String (text))
            << id << " at " << value;
    }
}

TEST (EditorLayout, ThresholdScaleIsExactAtBothEndsAndAtZero)
{
    const auto labels = KnobDisplays::makeThresholdLabels();
    ASSERT_EQ (labels.size(), 256u);

    // `EXPECT_FLOAT_EQ` allows only a few units in the last place, so entries must be exactly
    // these values. For example, entry 127 must be exactly 0.
    for (const auto& [index, value] : std::vector<std::pair<size_t, float>> { { 0, -35.0f },
                                                                              { 1, -34.7f },
                                                                              { 126, -0.2f },
                                                                              { 127, 0.0f },
                                                                              { 128, 0.2f },
                                                                              { 191, 10.0f },
                                                                              { 255, 20.0f } })
        EXPECT_FLOAT_EQ (labels[index], value) << "entry " << index;
}

TEST (EditorLayout, EachKnobsStripSpansItsParametersWholeRange)
{
    // A knob of the wrong kind shows one picture for several values, or never turns to its last.
    EditorHarness harness;
    const auto knobs = ComponentSearch::findAll<PvnRotarySlider> (*harness.editor, [] (const auto&) { return true; });
    ASSERT_EQ (knobs.size(), 11u);

    for (auto* knob : knobs)
    {
        const auto id = juce::String (knob->getControlId());
        // The count assumes each range starts at 0: a range ending at 255 gives 256 values.
        const auto numValues = (int) harness.processor.getParameterTree().getParameterRange (id).end + 1;
        const auto numFrames = knob->getFilmstrip().getNumFrames();

        for (int value = 0; value < numValues; ++value)
        {
            setParameter (harness, id, (float) value);
            // Integer division spreads the values over the frames. With 256 values and 128 frames,
            // values 2 and 3 both show frame 1 and value 255 shows frame 127. `ASSERT` stops at
            // the first mismatch.
            ASSERT_EQ (knob->getFrameIndex(), value * numFrames / numValues) << "knob " << id << " at " << value;
        }
    }
}

TEST (EditorLayout, ControlsFollowTheirParameters)
{
    EditorHarness harness;

    setParameter (harness, "18", 4.0f);
    setParameter (harness, "7", 1.0f);
    // Choice parameter 10 at index 1 shows "Low". The box's item ids run one above the choice
    // index: index 0 is "Off", 1 is "Low", and 2 is "High" with id 3.
    setParameter (harness, "10", 1.0f);

    EXPECT_EQ (harness.knob (18).getControlValue(), 4);
    EXPECT_EQ (harness.button (7).getControlValue(), 1);
    EXPECT_EQ (harness.saturationSecondBox().getText(), "Low");

    // This checks the opposite direction: a synchronous selection in the box must set the
    // parameter.
    harness.saturationSecondBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (harness.processor.getParameterTree().getParameter ("10")->getCurrentValueAsText(), "High");
}

TEST (EditorLayout, SaturationBoxShowsTheChoiceTheEditorOpensWith)
{
    KolvarControlAudioProcessor processor;
    auto* choice = processor.getParameterTree().getParameter ("10");
    // The parameter is set before the editor exists, so the box has to read it at construction
    // rather than follow a later change.
    choice->setValueNotifyingHost (choice->convertTo0to1 (2.0f));

    RecordingChangeListener listener;
    KolvarControlAudioProcessorEditor editor (processor, processor.getPresetHandler(), listener,
                                              processor.getParameterTree(), HardwareView {},
                                              processor.getHubAddressValue(), 1324, 194, {}, false);

    const auto* box = ComponentSearch::findChild<PvnDropDownBox> (editor, [] (const PvnDropDownBox& b)
                                                                  { return b.getControlId() == 10; });
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getText(), "High");
    EXPECT_EQ (box->getSelectedId(), 3);
}

TEST (EditorLayout, ExpanderSwitchLightsBlueAndTheOthersRed)
{
    EditorHarness harness;
    setParameter (harness, "5", 1.0f);
    setParameter (harness, "6", 1.0f);

    const auto centreOf = [] (juce::Component& button)
    {
        // Only the centre pixel of each switch's snapshot is compared, taken to be the lit part.
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
    };

    const auto expander = centreOf (harness.button (5));
    const auto softKnee = centreOf (harness.button (6));
    EXPECT_GT (expander.getBlue(), expander.getRed());
    EXPECT_GT (softKnee.getRed(), softKnee.getBlue());
}

TEST (EditorLayout, TellsTheProcessorOnceWhenItCloses)
{
    EditorHarness harness;
    // Only the reset happens here; the listener must count exactly one closing from it.
    harness.editor.reset();
    EXPECT_EQ (harness.listener.closings, 1);
}

TEST (EditorLayout, TheSecondHarmonicBoxShowsItsTextAtTheEditorsTextSize)
{
    // `getEditorSize()` returns shared state that each round overwrites, so it is saved here and
    // put back after the loop.
    const auto savedSize = getEditorSize();

    for (const auto percent : { 75, 100, 150, 200, 400 })
    {
        SCOPED_TRACE (percent);
        EditorHarness::Opening opening;
        // For example, at 150 % the base width and height are multiplied by 150 and divided by 100
        // in integer arithmetic.
        opening.width = EditorSize::baseWidth * percent / 100;
        opening.height = EditorSize::baseHeight * percent / 100;
        getEditorSize() = { opening.width, opening.height };
        EditorHarness harness (opening);
        setParameter (harness, "10", 0.0f);
        auto& box = harness.saturationSecondBox();
        ASSERT_EQ (box.getText(), "Off");

        // The rows where "Off" leaves its bright ink, left of the arrow: its capital's height.
        const auto image = box.createComponentSnapshot (box.getLocalBounds());
        // The arrow occupies a square at the right as wide as the box is high, so only the columns
        // to its left are scanned.
        const auto textWidth = box.getWidth() - box.getHeight();
        // These start inverted. If no pixel is bright enough, `bottom - top + 1` stays negative
        // and the check below fails.
        int top = image.getHeight(), bottom = -1;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < textWidth; ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.6f)
                    top = juce::jmin (top, y), bottom = juce::jmax (bottom, y);

        // Capitals are about 0.7 of a font's height; the editor's text is 12 pixels high at 100 %.
        EXPECT_GE (bottom - top + 1, 0.65f * PvnLookAndFeel::scaledFontHeight (12.0f));
    }

    getEditorSize() = savedSize;
}
