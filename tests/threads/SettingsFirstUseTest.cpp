// The settings store is opened once, whichever threads ask for it first: each run of
// kolvar_settings_first_use is a process whose threads all reach the store at the same moment
// (see SettingsFirstUse.cpp). A store handed out and then replaced fails the run; under the
// sanitisers, so does any unguarded or freed access.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (SettingsFirstUse, ThreadsOpeningTheStoreAtOnceShareOneThatStays)
{
    constexpr int numRuns = 5;

    for (int run = 0; run < numRuns; ++run)
    {
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (KOLVAR_SETTINGS_FIRST_USE_PROGRAM));

        const auto output = child.readAllProcessOutput();
        ASSERT_EQ (child.getExitCode(), 0u) << "run " << run << ":\n" << output;
    }
}
