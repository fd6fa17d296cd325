#pragma once

#include "presets/FileStamp.h"
#include "presets/PresetFolderScanner.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <mutex>
#include <vector>

/** The presets every instance of the process lists: the built-in "-Init-" and every preset file
    in the preset folder and its sub-folders, each held as its file's content, which the preset
    reader has checked (see PresetFileReader). One list per process (getShared), made on first use
    and kept until the process ends.

    The folder is read once, and again only when an instance is created after a folder in it has
    changed (an entry added, removed or renamed). A preset saved by an instance is listed at once,
    and a file rewritten in place is read again when the preset is looked up.

    Any thread but the audio thread: instances are created, and states restored, on the host's
    threads; loads and saves come from the message thread. Reading the folder takes a lock of its
    own, so that one thread reads it while others wait for the result; the list is guarded by a
    second lock, held only to look up or replace entries. */
class PresetLibrary
{
public:
    static constexpr const char* initPresetName = "-Init-";

    /** The list of this process. */
    static PresetLibrary& getShared();

    /** Reads the preset folder when it has not been read yet or has changed since. */
    void refresh();

    /** All names: "-Init-" first, then the others without regard to case. */
    juce::StringArray getNames() const;

    /** The name as it is listed (names are listed without regard to case), or empty. */
    juce::String getListedName (const juce::String& name) const;

    /** The preset's tree, read anew, the caller's own; invalid when it is not listed. */
    juce::ValueTree find (const juce::String& name);

    /** Lists a preset just written to a file, with the content written, replacing any entry of
        that name. */
    void add (const juce::String& name, const juce::File& file, const juce::MemoryBlock& content);

private:
    PresetLibrary();

    struct NameOrder
    {
        bool operator() (const juce::String& a, const juce::String& b) const;
    };

    /** A preset as its file's content (a few kilobytes, where its tree takes several times that);
        read into a tree when it is looked up. */
    struct Entry
    {
        juce::MemoryBlock content;
        juce::File file; // none for the built-in preset
        FileStamp stamp;
    };

    using Presets = std::map<juce::String, Entry, NameOrder>;

    static Entry builtInEntry();

    Presets readPresets (const std::vector<PresetFolderScanner::Found>& files) const;
    void reread (const juce::String& name, Entry& entry);

    std::mutex readingLock;
    std::vector<PresetFolderScanner::Folder> folders; // guarded by readingLock; empty until read

    mutable juce::CriticalSection lock;
    Presets presets; // guarded by lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLibrary)
};
