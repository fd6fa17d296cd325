#pragma once

#include <juce_core/juce_core.h>

/** Stands in for the user at the system's file dialog while it lives. On Linux the library's file
    chooser runs "zenity" (or "kdialog") as a dialog and reads the chosen path from its output;
    this puts a "zenity" of its own first on the PATH, which answers at once: with the file offered
    (the dialog's folder and the name it was given), as a user who accepts it, or with the file
    given to answerWith. It keeps what it was offered and what it answered.

    The chooser looks for a dialog program once per process: make this before the first dialog. */
class FakeFileDialog
{
public:
    FakeFileDialog();
    ~FakeFileDialog();

    /** From now on the dialog answers with this file. */
    void answerWith (const juce::File& file);

    /** The name the last dialog offered; empty before the first dialog. */
    juce::String getOfferedName() const;

    /** The last dialog's title and the folder it showed; empty before the first dialog. */
    juce::String getTitle() const;
    juce::File getOfferedFolder() const;

    /** The last answer; an invalid file before the first. */
    juce::File getLastAnswer() const;

private:
    juce::String readRecord (const char* name) const;

    juce::File folder;
    juce::String previousPath;

    JUCE_DECLARE_NON_COPYABLE (FakeFileDialog)
};
