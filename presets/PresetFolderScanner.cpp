#include "presets/PresetFolderScanner.h"

#include "presets/PresetFolder.h"

#include <dirent.h>
#include <time.h>

#include <algorithm>
#include <cstring>

namespace
{
// The coarsest tick of the file systems a preset folder may be on (FAT keeps times to 2 s).
constexpr int64_t fileTimeTick = 2000000000;

int64_t now()
{
    struct timespec time = {};
    ::clock_gettime (CLOCK_REALTIME, &time);
    return (int64_t) time.tv_sec * 1000000000 + time.tv_nsec;
}
} // namespace

PresetFolderScanner::PresetFolderScanner()
    : startTime (now())
{
}

PresetFolderScanner::Scan PresetFolderScanner::scan (const juce::File& root)
{
    PresetFolderScanner scanner;
    const auto rootPath = root.getFullPathName().toStdString();

    if (scanner.isFirstVisit (FileStamp::at (rootPath)))
        scanner.realFolders.push_back ({ rootPath, {} });

    for (Pending folder; scanner.nextFolder (folder);)
        scanner.readFolder (folder);

    return std::move (scanner.result);
}

bool PresetFolderScanner::isUnchanged (const std::vector<Folder>& folders)
{
    return std::all_of (folders.begin(), folders.end(),
                        [] (const Folder& folder)
                        { return folder.settled && FileStamp::at (folder.path) == folder.stamp; });
}

bool PresetFolderScanner::isFirstVisit (const FileStamp& stamp)
{
    return stamp.isFolder() && visited.insert (stamp.getIdentity()).second;
}

bool PresetFolderScanner::nextFolder (Pending& folder)
{
    if (!realFolders.empty())
    {
        folder = std::move (realFolders.front());
        realFolders.pop_front();
        return true;
    }

    // A linked folder once every real one is read, so that a folder reached both ways is listed
    // under its own path.
    while (!linkedFolders.empty())
    {
        folder = std::move (linkedFolders.front());
        linkedFolders.pop_front();

        if (isFirstVisit (FileStamp::at (folder.path)))
            return true;
    }

    return false;
}

void PresetFolderScanner::readFolder (const Pending& folder)
{
    // Stamped before it is read: a change made while reading it shows the next time.
    const auto stamp = FileStamp::at (folder.path);
    result.folders.push_back ({ folder.path, stamp, stamp.getChangeTime() < startTime - fileTimeTick });

    auto* directory = ::opendir (folder.path.c_str());

    if (directory == nullptr)
    {
        juce::Logger::writeToLog ("Kolvar Control: preset folder skipped, it cannot be read: " +
                                  juce::String::fromUTF8 (folder.path.c_str()));
        return;
    }

    std::vector<Entry> entries;

    while (const auto* entry = ::readdir (directory))
        if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
            entries.push_back ({ entry->d_name, entry->d_type });

    ::closedir (directory);
    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.name < b.name; });

    for (const auto& entry : entries)
        addEntry (folder, entry);
}

void PresetFolderScanner::addEntry (const Pending& folder, const Entry& entry)
{
    const auto path = folder.path + "/" + entry.name;
    const auto fileName = juce::String::fromUTF8 (entry.name.c_str());
    const auto name = folder.name.isEmpty() ? fileName : folder.name + "/" + fileName;

    // Most entries are files, as the folder's own listing tells: only the others are looked at.
    if (entry.type != DT_REG)
    {
        struct stat info = {};

        if (::lstat (path.c_str(), &info) != 0)
            return;

        if (S_ISDIR (info.st_mode))
        {
            if (isFirstVisit (FileStamp (info)))
                realFolders.push_back ({ path, name });

            return;
        }

        if (S_ISLNK (info.st_mode) && FileStamp::at (path).isFolder())
        {
            linkedFolders.push_back ({ path, name });
            return;
        }
    }

    // Anything else named like a preset is the reader's to accept or refuse.
    if (isPresetFileName (fileName))
        result.files.push_back ({ name.dropLastCharacters (juce::String (presetFileExtension).length()),
                                  juce::File (juce::String::fromUTF8 (path.c_str())) });
}
