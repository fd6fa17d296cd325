/*
 * Writes a preset's recall sheet from the command line with a processor that is never shown. The
 * preset is read through the processor's preset handler and applied to its parameter tree. A
 * RecallSheet is then built from that processor and written out. Each failure prints to the error
 * stream and returns its own exit code.
 */
#include "app/standalone/RecallSheetCommandLine.h"

#include "editor/RecallSheet.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <iostream>

namespace
{
juce::File fileArgument (const juce::String& argument)
{
    // Relative paths are taken from the working directory, after surrounding quotes are stripped.
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument.unquoted());
}
} // namespace

RecallSheetCommandLine::ExitCode RecallSheetCommandLine::run (const juce::StringArray& arguments)
{
    const auto index = arguments.indexOf (option);

    // Two arguments must follow the option. For { "--recall-sheet", "a.pvf" }, index 0 + 2 is not
    // below size 2, so the usage is printed.
    if (index < 0 || index + 2 >= arguments.size())
    {
        std::cerr << "Usage: " << option << " PRESET.pvf OUT.png\n";
        return badArguments;
    }

    const auto presetFile = fileArgument (arguments[index + 1]);
    const auto pictureFile = RecallSheet::getPictureFileFor (fileArgument (arguments[index + 2]));

    // Not of the standalone kind: this processor starts no hub link.
    KolvarControlAudioProcessor processor;

    // Read and checked as the preset folder's own files are, and applied as a loaded preset is.
    const auto preset = processor.getPresetHandler().readPresetFile (presetFile);

    if (!preset.found)
    {
        std::cerr << "The preset \"" << presetFile.getFullPathName() << "\" was not loaded: "
                  << (presetFile.existsAsFile() ? "its file holds no " JucePlugin_Name " parameters."
                                                : "there is no such file.")
                  << " No recall sheet was written.\n";
        return presetRefused;
    }

    // The state must be applied before the sheet is built, since the sheet reads the processor.
    processor.getParameterTree().replaceState (preset.state);

    const RecallSheet sheet (processor, { {}, presetFile.getFileNameWithoutExtension(), juce::Time::getCurrentTime() });

    // An empty problem string means both files were written.
    if (const auto problem = sheet.writeTo (pictureFile); problem.isNotEmpty())
    {
        std::cerr << problem << "\n";
        return notWritten;
    }

    std::cout << "Wrote " << pictureFile.getFullPathName() << " and "
              << RecallSheet::getTextFileFor (pictureFile).getFullPathName() << "\n";
    return written;
}
