// kolvar-screenshots [output folder]: pictures of the editor of a real processor linked to a
// simulated hub, for review. Needs an X display; run it under xvfb-run on a headless machine.

#include "ScreenshotSession.h"
#include "support/TemporaryHome.h"
#include "support/WindowManagerAtoms.h"

#include <iostream>

int main (int argc, char** argv)
{
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "screenshots");

    if (!output.createDirectory())
    {
        std::cerr << "cannot create " << output.getFullPathName() << "\n";
        return 1;
    }

    // Settings and presets go to a throw-away home folder, never the user's.
    const TemporaryHome home;
    WindowManagerAtoms::create();
    const juce::ScopedJuceInitialiser_GUI juce;
    int failed = 0;

    {
        ScreenshotSession session (output);

        if (!session.connect())
        {
            std::cerr << "the processor did not get its unit from the simulated hub\n";
            return 1;
        }

        session.shootWindowSizes();
        session.shootTopStrip();
        session.shootStatuses();
        session.shootSettings();
        session.shootPresetMenu();
        failed = session.getNumFailed();
    }

    juce::DeletedAtShutdown::deleteAll();
    return failed == 0 ? 0 : 1;
}
