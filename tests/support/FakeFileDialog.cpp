/*
 * Puts a shell script named "zenity" in a new temporary folder and places that folder first on
 * PATH. Each time the script runs, it writes the offered name, the title, its working folder and
 * its answer to files beside itself, and the getters read those files back. The destructor
 * restores PATH and removes the folder with all its records.
 */
#include "support/FakeFileDialog.h"

#include <cstdlib>

namespace
{
// Called by the chooser with its options; prints the chosen path as zenity does.
constexpr const char* dialogScript = R"script(#!/bin/sh
here="$(dirname "$0")"
offered=""
title=""
for argument in "$@"; do
    case "$argument" in
        --filename=*) offered="${argument#--filename=}" ;;
        --title=*) title="${argument#--title=}" ;;
    esac
done
printf '%s' "$offered" > "$here/offered"
printf '%s' "$title" > "$here/title"
printf '%s' "$PWD" > "$here/folder"
if [ -f "$here/answer-with" ]; then answer="$(cat "$here/answer-with")"; else answer="$PWD/$offered"; fi
printf '%s' "$answer" > "$here/answer"
printf '%s\n' "$answer"
)script";
} // namespace

// A folder name not used before keeps tests from sharing another test's records.
FakeFileDialog::FakeFileDialog()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("kolvar-file-dialog-", "", false)),
      previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
{
    folder.createDirectory();
    // The name matters: the chooser finds the program by this name on PATH.
    const auto program = folder.getChildFile ("zenity");
    // Written with "\n" line endings, since the shell reads this file.
    program.replaceWithText (dialogScript, false, false, "\n");
    // Without execute permission, a PATH lookup would pass over the script.
    program.setExecutePermission (true);
    ::setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
}

FakeFileDialog::~FakeFileDialog()
{
    ::setenv ("PATH", previousPath.toRawUTF8(), 1);
    folder.deleteRecursively();
}

void FakeFileDialog::answerWith (const juce::File& file)
{
    // The script reads this file on every run, so the answer applies from the next dialog on.
    folder.getChildFile ("answer-with").replaceWithText (file.getFullPathName(), false, false, "\n");
}

juce::String FakeFileDialog::getOfferedName() const { return readRecord ("offered"); }

juce::String FakeFileDialog::getTitle() const { return readRecord ("title"); }

juce::File FakeFileDialog::getOfferedFolder() const
{
    const auto folderShown = readRecord ("folder");
    // Before the first dialog the record does not exist and reads as empty, which gives a default
    // juce::File.
    return folderShown.isEmpty() ? juce::File() : juce::File (folderShown);
}

juce::File FakeFileDialog::getLastAnswer() const
{
    const auto answer = readRecord ("answer");
    return answer.isEmpty() ? juce::File() : juce::File (answer);
}

juce::String FakeFileDialog::readRecord (const char* name) const
{
    // A missing file reads as an empty string.
    return folder.getChildFile (name).loadFileAsString();
}
