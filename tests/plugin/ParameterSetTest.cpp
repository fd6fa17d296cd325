/*
 * Checks the processor's parameter list against a hand-kept table of names, kinds, ranges and
 * defaults, row by row in index order, so that a reordered, renamed or retyped parameter fails
 * here. The same table supplies the expected defaults in the saved host state, where children are
 * found by id; this works because each id is its index written as text. A second test checks how
 * defaults normalise to 0..1 and what text a toggle, a choice and a stepped parameter show. The
 * state test builds its processor with a reserved port as its hub port.
 */
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HostStateBlob.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

namespace
{
// The three parameter classes a front-panel control can map to, which kindOf tells apart by
// dynamic type.
enum class Kind
{
    toggle,
    choice,
    stepped
};

// One row of the table. Every range starts at 0, so maximum is the range's top, and defaultValue
// is in the same raw units, e.g. Threshold 127 of 0..255.
struct Expected
{
    const char* name;
    Kind kind;
    int maximum;
    int defaultValue;
};

// Written out again on purpose: this is the front panel as the hardware defines it.
const Expected expectedTable[] = {
    { "Hard Bypass", Kind::toggle, 1, 0 },
    { "Highpass Bypass", Kind::toggle, 1, 0 },
    { "Highpass 18dB Mode", Kind::toggle, 1, 0 },
    { "Listen Mode", Kind::toggle, 1, 0 },
    { "Compressor Bypass", Kind::toggle, 1, 0 },
    { "Expander Mode", Kind::toggle, 1, 0 },
    { "Soft Knee Mode", Kind::toggle, 1, 0 },
    { "Attenuation Mode", Kind::toggle, 1, 0 },
    { "Saturation Bypass", Kind::toggle, 1, 0 },
    { "Saturation Pre Mode", Kind::toggle, 1, 0 },
    { "Saturation 2nd", Kind::choice, 2, 0 },
    { "Highpass Frequency", Kind::stepped, 5, 0 },
    { "Bandpass Low Frequency", Kind::stepped, 5, 0 },
    { "Bandpass High Frequency", Kind::stepped, 5, 5 },
    { "Bandpass Gain", Kind::stepped, 12, 6 },
    { "Crossover Frequency", Kind::stepped, 3, 3 },
    { "Attack", Kind::stepped, 5, 2 },
    { "Release", Kind::stepped, 5, 2 },
    { "Makeup Gain", Kind::stepped, 12, 0 },
    { "Ratio", Kind::stepped, 3, 0 },
    { "Saturation Level", Kind::stepped, 7, 0 },
    { "Threshold", Kind::stepped, 255, 127 },
};

// Tries bool first, then choice. Anything else must be an AudioParameterInt; if it is not, the
// failed expectation is reported here and stepped is still returned.
Kind kindOf (juce::AudioProcessorParameter* parameter)
{
    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        return Kind::toggle;
    if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
        return Kind::choice;
    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (parameter), nullptr);
    return Kind::stepped;
}
} // namespace

TEST (ParameterSet, MatchesTheFrontPanelTableInIndexOrder)
{
    KolvarControlAudioProcessor processor;
    const auto& list = processor.getParameters();
    // The assert stops the test before the loop, whose index also runs through the 22 table rows.
    ASSERT_EQ (list.size(), 22);

    for (int i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& expected = expectedTable[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterIndex(), i);
        // The ID is the decimal index, so "21" is Threshold; the other tests look parameters up
        // this way.
        EXPECT_EQ (parameter->getParameterID(), juce::String (i));
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (kindOf (parameter), expected.kind);
        EXPECT_EQ (parameter->getNormalisableRange().start, 0.0f);
        EXPECT_EQ (parameter->getNormalisableRange().end, (float) expected.maximum);
        // The default is held normalised, so converting it back must give the table's raw value.
        // The current value must equal it as well, because nothing has moved yet.
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), (float) expected.defaultValue);
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getValue()), (float) expected.defaultValue);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->getLabel(), juce::String());
    }
}

TEST (ParameterSet, NormalisedDefaultsAndTexts)
{
    KolvarControlAudioProcessor processor;
    auto& tree = processor.getParameterTree();

    // 127 on 0..255 normalises to 127/255, about 0.498. Bandpass Gain's 6 on 0..12 normalises to
    // exactly 0.5.
    EXPECT_FLOAT_EQ (tree.getParameter ("21")->getDefaultValue(), 127.0f / 255.0f);
    EXPECT_FLOAT_EQ (tree.getParameter ("14")->getDefaultValue(), 0.5f);
    EXPECT_EQ (tree.getParameter ("0")->getCurrentValueAsText(), "Off");
    EXPECT_EQ (tree.getParameter ("21")->getCurrentValueAsText(), "127");

    auto* saturation = tree.getParameter ("10");
    EXPECT_EQ (saturation->getCurrentValueAsText(), "Off");
    // On a three-choice parameter, normalised 1.0 is index 2, which is also its raw value, and 0.5
    // lands on index 1.
    saturation->setValueNotifyingHost (1.0f);
    EXPECT_EQ (*tree.getRawParameterValue ("10"), 2.0f);
    EXPECT_EQ (saturation->getCurrentValueAsText(), "High");
    saturation->setValueNotifyingHost (0.5f);
    EXPECT_EQ (saturation->getCurrentValueAsText(), "Low");
}

TEST (ParameterSet, TheStateAHostGetsCarriesTheVersionAndEveryDefault)
{
    const ReservedPort noHub;
    KolvarControlAudioProcessor processor (noHub.getPort());
    const auto block = saveHostState (processor);
    // readFromData reads the ValueTree at the start of the block. It must be the parameter tree
    // itself, typed Parameters, with a version property and one PARAM child for each id.
    const auto state = juce::ValueTree::readFromData (block.getData(), block.getSize());

    EXPECT_EQ (state.getType().toString(), "Parameters");
    EXPECT_EQ (state.getProperty ("version").toString(), "1.2.2");
    ASSERT_EQ (state.getNumChildren(), 22);

    for (int id = 0; id < 22; ++id)
    {
        // Children are looked up by their id property, not by position, so their order in the
        // state is not tested.
        const auto child = state.getChildWithProperty ("id", juce::String (id));
        EXPECT_EQ (child.getType().toString(), "PARAM") << "parameter " << id;
        EXPECT_EQ ((float) child["value"], (float) expectedTable[id].defaultValue) << "parameter " << id;
    }
}
