#pragma once

#include "editor/RecallSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KolvarControlAudioProcessor;

/** The editor's "Recall Sheet…" command: draws the recall sheet of the instance as it is when the
    command runs, asks where to save it in the system's save dialog, offering the user's documents
    folder and a name made of the preset, the unit and the date, and writes the picture there and
    the text beside it. A write that fails is reported in a message box. Works the same whether the
    instance holds a unit, waits for one or has no hub. Message thread. */
class RecallSheetCommand
{
public:
    explicit RecallSheetCommand (KolvarControlAudioProcessor& processor);
    ~RecallSheetCommand();

    void run();

    static constexpr const char* failureTitle = "Recall Sheet Not Saved";

private:
    /** Writes the sheet to the file, ".png" added when it has another extension; a cancelled
        dialog (no file) does nothing. */
    void fileChosen (const juce::File& file);

    KolvarControlAudioProcessor& processor;
    std::unique_ptr<RecallSheet> sheet;
    // A new dialog for each sheet, which offers the sheet's own name; deleting one closes it.
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecallSheetCommand)
};
