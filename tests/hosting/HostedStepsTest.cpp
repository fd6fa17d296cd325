// Hosts write a stepped parameter's value down with few digits (automation in session files,
// control-surface protocols) and hand it back as a normalised number: the built bundles, in a host
// of our own, take the nearest step of every parameter, whichever way the value was written, and
// send that step to the unit.

#include "HostedChecks.h"
#include "HostingEnvironment.h"
#include "plugin/KolvarParameterTable.h"
#include "support/StepMisses.h"

#include <gtest/gtest.h>

namespace
{
class HostedSteps : public ::testing::TestWithParam<PluginFormat>
{
protected:
    void SetUp() override { ASSERT_TRUE (instance.isLoaded()) << instance.getLoadError(); }

    HostedInstance instance { HostingEnvironment::getHost(), GetParam() };
};
} // namespace

// Round r sets every parameter to step r mod (maximum + 1), written one way for 256 rounds, then
// the next way: every step of every parameter in every writing, as the host plays automation.
TEST_P (HostedSteps, EveryStepWrittenAsHostsWriteItIsThePluginsAndTheUnits)
{
    const auto unit = HostingEnvironment::takeUnit();
    ASSERT_TRUE (holdUnit (instance, unit));
    StepMisses misses;
    int round = 0;

    for (const auto& writing : HostWriting::all)
    {
        for (int roundOfWriting = 0; roundOfWriting < 256; ++roundOfWriting, ++round)
        {
            for (int index = 0; index < KolvarParameterTable::numParameters; ++index)
            {
                const auto maximum = KolvarParameterTable::entries[(size_t) index].maximum;
                instance.automate (index, writing.write (round % (maximum + 1), maximum));
            }

            // What the plug-in took, as its state holds it; the unit follows it.
            const auto state = instance.savePluginState();
            ASSERT_TRUE (state);
            ASSERT_TRUE (HostingEnvironment::waitUntilInStep (unit, *state)) << "round " << round;

            for (int index = 0; index < KolvarParameterTable::numParameters; ++index)
            {
                const auto maximum = KolvarParameterTable::entries[(size_t) index].maximum;
                misses.check ("plug-in and unit", writing, index, round % (maximum + 1), state->getValue (index));
            }
        }
    }

    EXPECT_TRUE (misses.empty()) << misses.describe();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedSteps, ::testing::Values (PluginFormat::vst3, PluginFormat::lv2),
                          [] (const auto& info) { return std::string (getFormatName (info.param)); });
