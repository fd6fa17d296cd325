/*
 * Decides whether the app needs a window at all, handling help and recall sheets on the spot and
 * checking for a display otherwise. An empty optional tells the caller to go on and open the
 * window. Any value is the exit code.
 */
#include "app/standalone/StandaloneCommandLine.h"

#include "app/standalone/RecallSheetCommandLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

juce::String StandaloneCommandLine::getHelpText()
{
    return "Usage: \"" JucePlugin_Name "\" [options]\n"
           "The plug-in in a window of its own, connected to the hardware hub of its settings.\n"
           "\n"
           "  --select-hardware NAME             pick the unit NAME as soon as the hub lists it\n"
           "  --recall-sheet PRESET.pvf OUT.png  write the recall sheet of a preset file, OUT.png and\n"
           "                                     OUT.txt (\".png\" is added when OUT does not end so),\n"
           "                                     and quit: no window, no display, no hub\n"
           "  --help                             this text\n";
}

std::optional<int> StandaloneCommandLine::runWithoutWindow (const juce::StringArray& arguments)
{
    // Checked first, so help wins even when other options are given.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        std::cout << getHelpText();
        return 0;
    }

    // Comes before the display check, so recall sheets can be written where no display exists.
    if (RecallSheetCommandLine::isRequested (arguments))
        return RecallSheetCommandLine::run (arguments);

    // Without a primary display the window could not be shown, so the app ends with noDisplay
    // instead.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << JucePlugin_Name " needs a display for its window, and none could be opened (is DISPLAY set?).\n"
                                     "Without a display it writes recall sheets: see --help.\n";
        return noDisplay;
    }

    return std::nullopt;
}
