// The built bundles in a host of our own, one table of cases per format: found and named as the
// product, its parameters, audio, the unit kept in step from automation and from the hardware,
// and the state a host saves brought back in a new instance.

#include "HostedChecks.h"
#include "HostingEnvironment.h"
#include "Vst3HostCalls.h"
#include "plugin/KolvarParameterTable.h"
#include "support/JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
using Kind = KolvarParameterTable::Kind;

/** What the host's scanner reports beside names and buses; empty where the format's host reports
    nothing (JUCE's LV2 host reads neither version nor category from a bundle). */
struct Identity
{
    juce::String identifier, category, version;
};

Identity expectedIdentity (PluginFormat format)
{
    if (format == PluginFormat::vst3)
        return { KOLVAR_VST3_BUNDLE, "Fx", "1.2.2" };

    return { KOLVAR_LV2_URI, {}, {} };
}

/** The identifier hosts key a parameter's automation on. */
juce::String expectedParameterId (PluginFormat format, int index)
{
    if (format == PluginFormat::vst3)
        return juce::String (juce::String (index).hashCode());

    return "des:" KOLVAR_LV2_URI ":param_" + juce::String (index).paddedLeft ('0', 2);
}

/** The programs a host lists: a VST3 host the one program, which has a name; an LV2 host none, as
    the bundle offers no preset. */
juce::StringArray expectedPrograms (PluginFormat format)
{
    return format == PluginFormat::vst3 ? juce::StringArray { "Default" } : juce::StringArray {};
}

juce::StringArray listPrograms (HostedInstance& instance)
{
    // JUCE's VST3 host shows a program list only beside a program parameter, which the plug-in
    // has no need of: ask the plug-in as other VST3 hosts and validators do.
    if (instance.getFormat() == PluginFormat::vst3)
        return Vst3HostCalls::getProgramNames (instance.get());

    juce::StringArray names;

    for (int program = 0; program < instance.get().getNumPrograms(); ++program)
        names.add (instance.get().getProgramName (program));

    return names;
}

/** The text of a parameter at one of its positions. */
juce::String expectedText (int index, int position)
{
    switch (KolvarParameterTable::entries[(size_t) index].kind)
    {
        case Kind::toggle:
            return position != 0 ? "On" : "Off";
        case Kind::choice:
            return KolvarParameterTable::saturationSecondOptions[(size_t) position];
        case Kind::stepped:
            break;
    }

    return juce::String (position);
}

class HostedPlugin : public ::testing::TestWithParam<PluginFormat>
{
protected:
    void SetUp() override { ASSERT_TRUE (instance.isLoaded()) << instance.getLoadError(); }

    HubSimulator& hub = HostingEnvironment::getHub();
    HostedInstance instance { HostingEnvironment::getHost(), GetParam() };
};
} // namespace

TEST_P (HostedPlugin, IsFoundAndNamedAsTheProduct)
{
    const auto description = HostingEnvironment::getHost().scan (GetParam());
    ASSERT_NE (description, nullptr);
    const auto expected = expectedIdentity (GetParam());

    EXPECT_EQ (description->name, "Kolvar Control");
    EXPECT_EQ (description->manufacturerName, "Plovent Pro Audio");
    EXPECT_EQ (description->fileOrIdentifier, expected.identifier);
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);

    if (expected.category.isNotEmpty())
        EXPECT_EQ (description->category, expected.category);

    if (expected.version.isNotEmpty())
        EXPECT_EQ (description->version, expected.version);
}

TEST_P (HostedPlugin, ListsOnlyProgramsWithAName)
{
    EXPECT_EQ (listPrograms (instance), expectedPrograms (GetParam()));
}

TEST_P (HostedPlugin, ListsItsParametersInOrderWithTheirNamesStepsAndTexts)
{
    const auto parameters = instance.getOwnParameters();
    ASSERT_EQ (parameters.size(), KolvarParameterTable::numParameters);

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& entry = KolvarParameterTable::entries[(size_t) index];
        auto* parameter = parameters[index];
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        SCOPED_TRACE (entry.name);

        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), expectedParameterId (GetParam(), index));
        EXPECT_EQ (parameter->getName (64), entry.name);
        EXPECT_TRUE (parameter->isDiscrete());
        EXPECT_EQ (parameter->getNumSteps(), entry.maximum + 1);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), normalised (index, entry.defaultValue));

        for (int position = 0; position <= entry.maximum; ++position)
            EXPECT_EQ (parameter->getText (normalised (index, position), 64), expectedText (index, position))
                << "position " << position;
    }
}

TEST_P (HostedPlugin, PassesAudioThroughBitExactAtEveryBlockSize)
{
    for (const auto blockSize : { 1, 17, 64, 441, 512, 1024, HostedInstance::maxBlockSize })
    {
        const auto signal = makeSignal (blockSize);
        EXPECT_TRUE (isBitExact (instance.process (signal), signal)) << blockSize << " samples";
    }
}

TEST_P (HostedPlugin, AutomationFromTheAudioThreadReachesTheUnit)
{
    const auto unit = HostingEnvironment::takeUnit();
    ASSERT_TRUE (holdUnit (instance, unit));

    // A stepped control, a switch and the choice, each set as the host plays automation.
    for (const auto& [index, position] : { std::pair { 21, 200 }, { 0, 1 }, { 10, 2 } })
    {
        instance.automate (index, normalised (index, position));
        EXPECT_TRUE (hub.waitForControl (unit, index, (uint16_t) position, std::chrono::seconds (10)))
            << KolvarParameterTable::entries[(size_t) index].name;
    }
}

TEST_P (HostedPlugin, AMoveOnTheUnitReachesTheHost)
{
    const auto unit = HostingEnvironment::takeUnit();
    ASSERT_TRUE (holdUnit (instance, unit));

    for (const auto& [index, position] : { std::pair { 18, 8 }, { 10, 1 }, { 3, 1 } })
    {
        ASSERT_TRUE (hub.moveControl (unit, index, (uint16_t) position));
        EXPECT_TRUE (instance.waitUntilHostHears (index, normalised (index, position)))
            << KolvarParameterTable::entries[(size_t) index].name;
    }
}

TEST_P (HostedPlugin, StateComesBackInANewInstanceWithItsUnitInStep)
{
    const auto unit = HostingEnvironment::takeUnit();
    juce::MemoryBlock saved;
    std::optional<PluginStateBlob> first;

    {
        // Automation moves the threshold away from the preset: the preset is marked as changed.
        HostedInstance original (HostingEnvironment::getHost(), GetParam());
        ASSERT_TRUE (holdUnit (original, unit));
        original.automate (21, normalised (21, 200));
        ASSERT_TRUE (hub.waitForControl (unit, 21, 200, std::chrono::seconds (10)));
        saved = original.saveState();
        first = original.savePluginState();
    }

    ASSERT_TRUE (first);
    EXPECT_EQ (first->unit, unit);
    EXPECT_EQ (first->presetName, "-Init-");
    EXPECT_TRUE (first->presetModified);
    EXPECT_EQ (first->getValue (21), 200);

    // While no instance holds it, the unit is turned on the hardware: the restored instance must
    // bring it back to the saved values.
    ASSERT_TRUE (HostingEnvironment::waitUntilFree (unit));
    ASSERT_TRUE (hub.moveControl (unit, 21, 30));
    instance.restoreState (saved);
    EXPECT_TRUE (HostingEnvironment::waitUntilInStep (unit, *first));

    const auto threshold = instance.getOwnParameters()[21];
    EXPECT_TRUE (instance.runUntil ([&] { return threshold->getCurrentValueAsText() == "200"; }))
        << "the host shows the threshold at " << threshold->getCurrentValueAsText();

    const auto restored = instance.savePluginState();
    ASSERT_TRUE (restored);
    EXPECT_EQ (restored->unit, unit);
    EXPECT_EQ (restored->presetName, "-Init-");
    EXPECT_TRUE (restored->presetModified);
    EXPECT_TRUE (restored->parameters.isEquivalentTo (first->parameters));
}

TEST_P (HostedPlugin, InstancesSideBySideHoldAUnitEach)
{
    // Two instances of this format and one of the other, in one process, each with values of its own.
    const auto other = GetParam() == PluginFormat::vst3 ? PluginFormat::lv2 : PluginFormat::vst3;
    HostedInstance second (HostingEnvironment::getHost(), GetParam());
    HostedInstance third (HostingEnvironment::getHost(), other);
    ASSERT_TRUE (second.isLoaded() && third.isLoaded());

    std::vector<std::pair<HostedInstance*, std::string>> held;
    int threshold = 10;

    for (auto* each : { &instance, &second, &third })
    {
        held.emplace_back (each, HostingEnvironment::takeUnit());
        ASSERT_TRUE (holdUnit (*each, held.back().second));
        each->automate (21, normalised (21, threshold += 50));
    }

    for (auto& [each, unit] : held)
    {
        const auto state = each->savePluginState();
        ASSERT_TRUE (state);
        EXPECT_EQ (state->unit, unit);
        EXPECT_TRUE (HostingEnvironment::waitUntilInStep (unit, *state)) << unit;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::Values (PluginFormat::vst3, PluginFormat::lv2),
                          [] (const auto& info) { return std::string (getFormatName (info.param)); });
