#include "plugin/standalone/RecallSheetCommandLine.h"

#include "editor/RecallSheet.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "plugin/KolvarParameterTable.h"
#include "plugin/ParameterValueCheck.h"

#include <iostream>

namespace
{
/** Applies a preset file to the parameters as the preset store loads a preset: only a parameter
    tree is taken, its values kept inside the parameters' ranges. False when the file holds none. */
bool loadPresetFile (const juce::File& file, juce::AudioProcessorValueTreeState& parameters)
{
    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
        return false;

    auto state = juce::ValueTree::fromXml (*xml);

    if (!state.hasType (KolvarParameterTable::stateType))
        return false;

    ParameterValueCheck::clampToRanges (state, parameters);
    parameters.replaceState (state);
    return true;
}

juce::File fileArgument (const juce::String& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument.unquoted());
}
} // namespace

RecallSheetCommandLine::ExitCode RecallSheetCommandLine::run (const juce::StringArray& arguments)
{
    const auto index = arguments.indexOf (option);

    if (index < 0 || index + 2 >= arguments.size())
    {
        std::cerr << "Usage: " << option << " PRESET.pvf OUT.png\n";
        return badArguments;
    }

    const auto presetFile = fileArgument (arguments[index + 1]);
    const auto pictureFile = fileArgument (arguments[index + 2]);

    // Not of the standalone kind: this processor starts no hub link.
    KolvarControlAudioProcessor processor;

    if (!loadPresetFile (presetFile, processor.getParameterTree()))
    {
        std::cerr << "The preset \"" << presetFile.getFullPathName() << "\" was not loaded: "
                  << (presetFile.existsAsFile() ? "its file holds no " JucePlugin_Name " parameters."
                                                : "there is no such file.")
                  << " No recall sheet was written.\n";
        return presetRefused;
    }

    const RecallSheet sheet (processor, { {}, presetFile.getFileNameWithoutExtension(), juce::Time::getCurrentTime() });

    if (const auto problem = sheet.writeTo (pictureFile); problem.isNotEmpty())
    {
        std::cerr << problem << "\n";
        return notWritten;
    }

    std::cout << "Wrote " << pictureFile.getFullPathName() << " and "
              << RecallSheet::getTextFileFor (pictureFile).getFullPathName() << "\n";
    return written;
}
