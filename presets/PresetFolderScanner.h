#pragma once

#include "presets/FileStamp.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

/** Finds the preset files in a folder and, at any depth, its sub-folders, without reading them.

    Every folder is read once, whatever path leads to it: links to folders are followed, after
    every real sub-folder, to what they lead to, and not at all when that was read already, so
    links that lead back into the folder, or out of it and round again, end. Folders that cannot
    be read are skipped with a line in the log. The walk keeps no stack of its own per level. */
class PresetFolderScanner
{
public:
    /** A preset file: its name (the path below the folder, "/" between folder names, without
        the extension) and the file, by the path the walk took. Not yet known to be readable. */
    struct Found
    {
        juce::String name;
        juce::File file;
    };

    /** A folder that was read, how it was when it was read, and whether that stamp can tell a
        later change: file systems keep times to a tick of a clock (milliseconds, or two seconds
        on some), so a folder changed shortly before it was read may change again within the same
        tick without its stamp showing it. */
    struct Folder
    {
        std::string path;
        FileStamp stamp;
        bool settled;
    };

    struct Scan
    {
        std::vector<Found> files;
        std::vector<Folder> folders;
    };

    /** Any thread but the audio thread. */
    static Scan scan (const juce::File& root);

    /** True while every folder was settled and still has the stamp it had when it was read:
        nothing was added, removed or renamed in any of them. */
    static bool isUnchanged (const std::vector<Folder>& folders);

private:
    /** A folder still to be read: its path and its name below the root ("" for the root). */
    struct Pending
    {
        std::string path;
        juce::String name;
    };

    /** An entry of a folder: its name, and its type as the listing gives it (DT_REG, DT_DIR, ...,
        or DT_UNKNOWN on file systems that do not say). */
    struct Entry
    {
        std::string name;
        unsigned char type;
    };

    PresetFolderScanner();

    bool nextFolder (Pending& folder);
    void readFolder (const Pending& folder);
    void addEntry (const Pending& folder, const Entry& entry);
    bool isFirstVisit (const FileStamp& stamp);

    const int64_t startTime;
    Scan result;
    std::deque<Pending> realFolders, linkedFolders;
    std::set<std::pair<dev_t, ino_t>> visited;
};
