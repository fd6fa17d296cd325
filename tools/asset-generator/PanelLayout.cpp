/*
 * Holds the panel's fixed layout tables: knobs with their captions and scale labels, switches, and
 * section headings. Each accessor builds a function-local static vector on its first call and
 * returns a reference to it. ContactSheet walks knobs() and switches() in list order to create the
 * controls. Scale label angles come from KnobGeometry: labelsOnDots puts each text at a dot angle,
 * and thresholdLabels maps decibels through the threshold knob's two-part value scale.
 */
#include "PanelLayout.h"

#include "controls/KnobGeometry.h"

namespace
{
/** One label per step dot, or per second dot when every is too tight. */
std::vector<PanelLayout::ScaleLabel> labelsOnDots (KnobType type, const juce::StringArray& texts, int every = 1)
{
    const auto& geometry = KnobGeometry::of (type);
    std::vector<PanelLayout::ScaleLabel> labels;

    for (int i = 0; i < texts.size(); ++i)
        labels.push_back ({ geometry.getDotAngle (i * every), texts[i] });

    return labels;
}

/** The threshold knob reads -35 dB to 0 over its first 127 values and 0 to +20 dB over the rest. */
std::vector<PanelLayout::ScaleLabel> thresholdLabels()
{
    const auto& geometry = KnobGeometry::of (KnobType::LargeFine);
    const auto sweep = geometry.dotSpacing * (float) (geometry.numDots - 1);
    std::vector<PanelLayout::ScaleLabel> labels;

    for (const auto decibels : { -35, -20, -10, 0, 5, 10, 15, 20 })
    {
        // Below 0 dB the value runs linearly from 0 to 127, and above it from 127 to 255. For
        // example, −20 dB gives 54.4, 0 dB gives 127, +10 dB gives 191 and +20 dB gives 255.
        const auto value =
            decibels <= 0 ? 127.0f * (1.0f + (float) decibels / 35.0f) : 127.0f + 128.0f * (float) decibels / 20.0f;
        // The value becomes a frame via frameScale and is capped at 127; the angle then treats 127
        // as the last frame, at the last dot.
        const auto frame = juce::jmin (127.0f, value * geometry.frameScale);
        // Positive values get an explicit plus sign; negative ones already carry their minus.
        const auto text = decibels > 0 ? "+" + juce::String (decibels) : juce::String (decibels);
        labels.push_back ({ geometry.firstDotAngle + sweep * frame / 127.0f, text });
    }

    return labels;
}
} // namespace

const std::vector<PanelLayout::Knob>& PanelLayout::knobs()
{
    // Entries are listed in panel order rather than parameter order: 21 comes before 18, and 16
    // and 17 come last.
    static const std::vector<Knob> list {
        { 11,
          KnobType::Small6,
          { 75, 237, 330, 310 },
          "FREQUENCY",
          540.0f,
          labelsOnDots (KnobType::Small6, { "16", "21", "26", "31", "34", "44" }) },
        { 12,
          KnobType::Small6,
          { 431, 381, 330, 310 },
          "LOW FREQ",
          lowerCaptionY,
          labelsOnDots (KnobType::Small6, { "26", "34", "44", "53", "72", "106" }) },
        { 13,
          KnobType::Small6,
          { 739, 381, 330, 310 },
          "HIGH FREQ",
          lowerCaptionY,
          labelsOnDots (KnobType::Small6, { "26", "34", "44", "53", "72", "106" }) },
        { 14,
          KnobType::LargeGain,
          { 1096, 316, 360, 360 },
          "GAIN",
          lowerCaptionY,
          labelsOnDots (KnobType::LargeGain, { "-3", "-2", "-1", "0", "+1", "+2", "+3" }, 2) },
        { 15,
          KnobType::Small4,
          { 1463, 237, 330, 310 },
          "CROSSOVER",
          520.0f,
          labelsOnDots (KnobType::Small4, { "85", "100", "125", "200" }) },
        { 21, KnobType::LargeFine, { 1800, 316, 360, 360 }, "THRESHOLD", lowerCaptionY, thresholdLabels() },
        { 18,
          KnobType::LargeMakeup,
          { 3376, 316, 360, 360 },
          "MAKEUP",
          lowerCaptionY,
          labelsOnDots (KnobType::LargeMakeup, { "0", "1", "2", "3", "4", "5", "6" }, 2) },
        { 19,
          KnobType::Small4,
          { 3771, 381, 330, 310 },
          "RATIO",
          lowerCaptionY,
          labelsOnDots (KnobType::Small4, { "1.25", "1.5", "2", "4" }) },
        { 16,
          KnobType::Small6,
          { 4075, 381, 330, 310 },
          "ATTACK",
          lowerCaptionY,
          labelsOnDots (KnobType::Small6, { "0.2", "0.75", "3", "10", "20", "30" }) },
        { 17,
          KnobType::Small6,
          { 4383, 381, 330, 310 },
          "RELEASE",
          lowerCaptionY,
          labelsOnDots (KnobType::Small6, { "5", "15", "30", "50", "100", "300" }) },
        { 20,
          KnobType::Small8,
          { 4811, 237, 330, 310 },
          "LEVEL",
          540.0f,
          labelsOnDots (KnobType::Small8, { "1", "2", "3", "4", "5", "6", "7", "8" }) },
    };
    return list;
}

const std::vector<PanelLayout::Switch>& PanelLayout::switches()
{
    // The switch for parameter 0 is the only one with true in its third field and a 350 square.
    // ContactSheet shows parameters 5 and 6 on, which here are the "EXPANDER" and "SOFT KNEE"
    // entries.
    static const std::vector<Switch> list {
        { 1, { 69, 549, 150, 150 }, false, "BYPASS" },       { 2, { 269, 549, 150, 150 }, false, "18 dB" },
        { 0, { 2593, 265, 350, 350 }, true, "HARD BYPASS" }, { 3, { 1553, 549, 150, 150 }, false, "LISTEN" },
        { 4, { 2233, 497, 150, 150 }, false, "BYPASS" },     { 5, { 2233, 265, 150, 150 }, false, "EXPANDER" },
        { 7, { 3157, 497, 150, 150 }, false, "ATTENUATE" },  { 6, { 3157, 265, 150, 150 }, false, "SOFT KNEE" },
        { 8, { 4993, 549, 150, 150 }, false, "BYPASS" },     { 9, { 5101, 549, 150, 150 }, false, "PRE" },
    };
    return list;
}

const std::vector<PanelLayout::Section>& PanelLayout::sections()
{
    // The sections run edge to edge, each ending where the next begins, from 60 to 5236.
    static const std::vector<Section> list {
        { "HIGH PASS", 60.0f, 412.0f },     { "BAND PASS", 412.0f, 1462.0f },   { "SIDECHAIN", 1462.0f, 1792.0f },
        { "COMPRESSOR", 1792.0f, 4722.0f }, { "SATURATION", 4722.0f, 5236.0f },
    };
    return list;
}
