/*
 * Builds, once per process as function-local statics, the scale labels, captions and section
 * titles printed on the panel. Each knob entry copies its placement from PanelLayout by parameter.
 * Its texts are turned into angles through KnobGeometry, so the labels follow the dot layout of
 * the knob type. Only the threshold knob is different: its labels are placed by its decibel scale
 * instead of on dots.
 */
#include "editor/PanelPrinting.h"

#include "controls/KnobGeometry.h"

namespace
{
/** One label per step dot, or per second dot when every is too tight. */
std::vector<PanelPrinting::ScaleLabel> labelsOnDots (KnobType type, const juce::StringArray& texts, int every = 1)
{
    const auto& geometry = KnobGeometry::of (type);
    std::vector<PanelPrinting::ScaleLabel> labels;

    // Text i sits on dot i * every; with every = 2, the gain knob's seven texts land on dots 0, 2,
    // 4, ..., 12.
    for (int i = 0; i < texts.size(); ++i)
        labels.push_back ({ geometry.getDotAngle (i * every), texts[i] });

    return labels;
}

/** The threshold knob reads -35 dB to 0 over its first 127 values and 0 to +20 dB over the rest. */
std::vector<PanelPrinting::ScaleLabel> thresholdLabels()
{
    const auto& geometry = KnobGeometry::of (KnobType::LargeFine);
    const auto sweep = geometry.dotSpacing * (float) (geometry.numDots - 1);
    std::vector<PanelPrinting::ScaleLabel> labels;

    for (const auto decibels : { -35, -20, -10, 0, 5, 10, 15, 20 })
    {
        // Maps decibels onto the 0 to 255 value range in two straight pieces: -35 dB gives 0, -10
        // dB gives 127 x 25/35, about 90.7, 0 dB gives 127, and +10 dB gives 127 + 64 = 191.
        const auto value =
            decibels <= 0 ? 127.0f * (1.0f + (float) decibels / 35.0f) : 127.0f + 128.0f * (float) decibels / 20.0f;
        // The value scaled by frameScale picks a frame, capped at 127. The frame's share of 127
        // sets how far along the sweep from the first dot to the last the label sits.
        const auto frame = juce::jmin (127.0f, value * geometry.frameScale);
        const auto text = decibels > 0 ? "+" + juce::String (decibels) : juce::String (decibels);
        labels.push_back ({ geometry.firstDotAngle + sweep * frame / 127.0f, text });
    }

    return labels;
}

// Looks up the placement by parameter, so the printed knob uses the same cell and type as the
// placed one.
PanelPrinting::Knob knob (int parameter, const juce::String& caption, float captionY, const juce::StringArray& texts,
                          int every = 1)
{
    const auto& placement = PanelLayout::knobFor (parameter);
    return { placement, caption, captionY, labelsOnDots (placement.type, texts, every) };
}
} // namespace

const std::vector<PanelPrinting::Knob>& PanelPrinting::knobs()
{
    // Same order as PanelLayout's knob table. The threshold entry is built directly because its
    // labels do not sit on dots.
    static const std::vector<Knob> list {
        knob (11, "FREQUENCY", 540.0f, { "16", "21", "26", "31", "34", "44" }),
        knob (12, "LOW FREQ", lowerCaptionY, { "26", "34", "44", "53", "72", "106" }),
        knob (13, "HIGH FREQ", lowerCaptionY, { "26", "34", "44", "53", "72", "106" }),
        knob (14, "GAIN", lowerCaptionY, { "-3", "-2", "-1", "0", "+1", "+2", "+3" }, 2),
        knob (15, "CROSSOVER", 520.0f, { "85", "100", "125", "200" }),
        { PanelLayout::knobFor (21), "THRESHOLD", lowerCaptionY, thresholdLabels() },
        knob (18, "MAKEUP", lowerCaptionY, { "0", "1", "2", "3", "4", "5", "6" }, 2),
        knob (19, "RATIO", lowerCaptionY, { "1.25", "1.5", "2", "4" }),
        knob (16, "ATTACK", lowerCaptionY, { "0.2", "0.75", "3", "10", "20", "30" }),
        knob (17, "RELEASE", lowerCaptionY, { "5", "15", "30", "50", "100", "300" }),
        knob (20, "LEVEL", 540.0f, { "1", "2", "3", "4", "5", "6", "7", "8" }),
    };
    return list;
}

const std::vector<PanelPrinting::Switch>& PanelPrinting::switches()
{
    // Same order as PanelLayout's switch table; each caption is paired with the cell of its
    // parameter.
    static const std::vector<Switch> list {
        { PanelLayout::switchFor (1), "BYPASS" },      { PanelLayout::switchFor (2), "18 dB" },
        { PanelLayout::switchFor (0), "HARD BYPASS" }, { PanelLayout::switchFor (3), "LISTEN" },
        { PanelLayout::switchFor (4), "BYPASS" },      { PanelLayout::switchFor (5), "EXPANDER" },
        { PanelLayout::switchFor (7), "ATTENUATE" },   { PanelLayout::switchFor (6), "SOFT KNEE" },
        { PanelLayout::switchFor (8), "BYPASS" },      { PanelLayout::switchFor (9), "PRE" },
    };
    return list;
}

const std::vector<PanelPrinting::Section>& PanelPrinting::sections()
{
    // Left and right are x positions on the design grid; neighbouring sections share an edge,
    // covering 60 to 5236.
    static const std::vector<Section> list {
        { "HIGH PASS", 60.0f, 412.0f },     { "BAND PASS", 412.0f, 1462.0f },   { "SIDECHAIN", 1462.0f, 1792.0f },
        { "COMPRESSOR", 1792.0f, 4722.0f }, { "SATURATION", 4722.0f, 5236.0f },
    };
    return list;
}
