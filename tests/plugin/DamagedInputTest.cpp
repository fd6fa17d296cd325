// Damaged values in what the plug-in reads back — a host's state blob and preset files — must
// end inside each parameter's range (NaN at the default), and a preset file that does not hold
// a parameter tree must change nothing.

#include "plugin/KolvarControlAudioProcessor.h"
#include "presets/PresetFolder.h"
#include "support/HostStateBlob.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto inf = std::numeric_limits<double>::infinity();

/** A damaged value of one parameter, and the value the parameter must take. */
struct DamagedValue
{
    const char* id;
    double stored;
    const char* storedText;
    float expected;
};

// "21" is a stepped knob 0..255 (default 127), "0" a switch, "10" the choice 0..2, "14" 0..12 (default 6).
const DamagedValue damagedValues[] = {
    { "21", nan, "nan", 127.0f },     { "21", inf, "inf", 255.0f }, { "21", -inf, "-inf", 0.0f },
    { "21", 300.0, "300.0", 255.0f }, { "21", -5.0, "-5.0", 0.0f }, { "0", nan, "nan", 0.0f },
    { "0", 5.0, "5.0", 1.0f },        { "0", -3.0, "-3.0", 0.0f },  { "0", inf, "inf", 1.0f },
    { "10", 7.0, "7.0", 2.0f },       { "10", nan, "NaN", 0.0f },   { "14", nan, "nan", 6.0f },
    { "14", 1e9, "1e9", 12.0f },      { "16", 3.0, "3.0", 3.0f },
};

float valueOf (KolvarControlAudioProcessor& processor, const char* id)
{
    return *processor.getParameterTree().getRawParameterValue (id);
}

/** The value as the instance reports it everywhere: raw, normalised and in its saved state. */
void expectValue (KolvarControlAudioProcessor& processor, const DamagedValue& damage)
{
    const auto label = juce::String (damage.id) + " stored as " + damage.storedText;
    auto* parameter = processor.getParameterTree().getParameter (damage.id);
    EXPECT_EQ (valueOf (processor, damage.id), damage.expected) << label;
    EXPECT_EQ (parameter->convertFrom0to1 (parameter->getValue()), damage.expected) << label;

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto tree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
    EXPECT_EQ ((float) tree.getChildWithProperty ("id", damage.id)["value"], damage.expected) << label;
}

void writePresetFile (const juce::String& name, const juce::String& rootType, const char* id, const char* valueText)
{
    juce::XmlElement root (rootType);
    auto* param = root.createNewChildElement ("PARAM");
    param->setAttribute ("id", id);
    param->setAttribute ("value", valueText);
    ASSERT_TRUE (root.writeTo (getPresetFolder().getChildFile (name + ".pvf")));
}
} // namespace

TEST (DamagedInput, StateBlobValuesAreClampedToTheirRangeAndNaNGivesTheDefault)
{
    for (const auto& damage : damagedValues)
    {
        const ReservedPort noHub;
        KolvarControlAudioProcessor processor (noHub.getPort());
        auto tree = processor.getParameterTree().copyState();
        tree.getChildWithProperty ("id", damage.id).setProperty ("value", damage.stored, nullptr);

        const auto blob = makeHostStateBlob (tree, "", 0, "");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        expectValue (processor, damage);
    }
}

TEST (DamagedInput, PresetValuesAreClampedAndForeignFilesChangeNothing)
{
    getPresetFolder().deleteRecursively();
    ensurePresetFolderExists();

    for (size_t i = 0; i < std::size (damagedValues); ++i)
        writePresetFile ("Damaged " + juce::String ((int) i), "Parameters", damagedValues[i].id,
                         damagedValues[i].storedText);

    writePresetFile ("Foreign", "Settings", "21", "10.0");

    const ReservedPort noHub;
    KolvarControlAudioProcessor processor (noHub.getPort());
    auto& presets = processor.getPresetHandler();

    for (size_t i = 0; i < std::size (damagedValues); ++i)
    {
        const auto& damage = damagedValues[i];
        const auto name = "Damaged " + juce::String ((int) i);
        presets.loadPreset ("-Init-");
        EXPECT_TRUE (presets.loadPreset (name)) << name;
        expectValue (processor, damage);

        // The modified mark compares against the values the parameters took.
        EXPECT_EQ (presets.getPreset (name).values.at (damage.id), (int) damage.expected) << name;
    }

    presets.loadPreset ("Damaged 3");
    const auto before = processor.getParameterTree().copyState();

    EXPECT_FALSE (presets.loadPreset ("Foreign"));
    EXPECT_FALSE (presets.getPreset ("Foreign").found);
    EXPECT_TRUE (processor.getParameterTree().state.hasType ("Parameters"));
    EXPECT_TRUE (processor.getParameterTree().copyState().isEquivalentTo (before));
    EXPECT_EQ (processor.getCurrentPresetName(), "Damaged 3");
}
