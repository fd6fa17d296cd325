/*
 * HOME and the window-manager atoms are set up before JUCE's GUI initialiser touches either.
 * Singletons are deleted before the initialiser is torn down, and the home after it.
 */
#include "support/TemporaryHome.h"
#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const TemporaryHome home;
    WindowManagerAtoms::create();
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
