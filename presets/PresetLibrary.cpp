/*
 * Keeps the presets by name, each as the file's bytes with its file and stamp, in one shared
 * instance. refresh rescans the preset folder only when a folder's stamp has changed, reads every
 * found file, and swaps the new list in under the listing lock. find copies an entry out under
 * that lock, rereads its file when the stamp differs, and parses the bytes after the lock is
 * released. The built-in init preset heads every fresh list.
 */
#include "presets/PresetLibrary.h"

#include "presets/PresetFileReader.h"
#include "presets/PresetFolder.h"
#include "presets/PresetXmlReader.h"

#include <cstring>

namespace
{
// The defaults of every parameter, stored as the library writes a parameter tree.
constexpr const char* initPresetXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "\n"
                                      "<Parameters>\n"
                                      "  <PARAM id=\"0\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"1\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"10\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"11\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"12\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"13\" value=\"5.0\"/>\n"
                                      "  <PARAM id=\"14\" value=\"6.0\"/>\n"
                                      "  <PARAM id=\"15\" value=\"3.0\"/>\n"
                                      "  <PARAM id=\"16\" value=\"2.0\"/>\n"
                                      "  <PARAM id=\"17\" value=\"2.0\"/>\n"
                                      "  <PARAM id=\"18\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"19\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"2\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"20\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"21\" value=\"127.0\"/>\n"
                                      "  <PARAM id=\"3\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"4\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"5\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"6\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"7\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"8\" value=\"0.0\"/>\n"
                                      "  <PARAM id=\"9\" value=\"0.0\"/>\n"
                                      "</Parameters>\n";

void logSkippedFile (const juce::File& file, const juce::String& problem)
{
    juce::Logger::writeToLog ("Kolvar Control: preset file skipped, " + problem + ": " + file.getFullPathName());
}
} // namespace

//==============================================================================
bool PresetLibrary::NameOrder::operator() (const juce::String& a, const juce::String& b) const
{
    // A name equal to the init name in any case sorts before every other; two such names are
    // equivalent.
    const auto aIsInit = a.equalsIgnoreCase (initPresetName);
    const auto bIsInit = b.equalsIgnoreCase (initPresetName);

    if (aIsInit || bIsInit)
        return aIsInit && !bIsInit;

    // The lower-case forms compared by code point, one character at a time, without making them.
    for (auto p = a.getCharPointer(), q = b.getCharPointer();;)
    {
        // Example: "Bass" and "bass2" agree up to the end of the first, where 0 is below '2', so
        // "Bass" comes first.
        const auto c = juce::CharacterFunctions::toLowerCase (p.getAndAdvance());
        const auto d = juce::CharacterFunctions::toLowerCase (q.getAndAdvance());

        if (c != d || c == 0)
            return c < d;
    }
}

//==============================================================================
PresetLibrary& PresetLibrary::getShared()
{
    // Built on first use; C++ makes the initialisation of a local static thread-safe.
    static PresetLibrary library;
    return library;
}

// The init preset is listed before any refresh.
PresetLibrary::PresetLibrary() { presets.emplace (initPresetName, builtInEntry()); }

PresetLibrary::Entry PresetLibrary::builtInEntry()
{
    // No file and a default stamp, so find never rereads this entry.
    return { juce::MemoryBlock (initPresetXml, std::strlen (initPresetXml)), {}, {} };
}

void PresetLibrary::refresh()
{
    // Held through the whole scan and read, so two refreshes, or a refresh and add, never overlap;
    // the listing lock is taken only for the swap, so readers wait just for that.
    const std::lock_guard<std::mutex> reading (readingLock);

    // While no folder has been recorded, a scan always happens; after that, only when a folder is
    // unsettled or its stamp has changed.
    if (!folders.empty() && PresetFolderScanner::isUnchanged (folders))
        return;

    auto scan = PresetFolderScanner::scan (getPresetFolder());
    // Files are read outside the listing lock, so getNames and find are not held up by disk reads.
    auto fresh = readPresets (scan.files);
    folders = std::move (scan.folders);

    const juce::ScopedLock listing (lock);
    // The old list leaves in fresh, destroyed after the listing lock is released.
    presets.swap (fresh);
}

PresetLibrary::Presets PresetLibrary::readPresets (const std::vector<PresetFolderScanner::Found>& files) const
{
    Presets fresh;
    fresh.emplace (initPresetName, builtInEntry());

    for (const auto& found : files)
    {
        const auto read = PresetFileReader::readFile (found.file);

        // emplace keeps the first of two names equal ignoring case, so a file named like the init
        // preset never replaces the built-in entry.
        if (read.problem.isEmpty())
            fresh.emplace (found.name, Entry { read.content, found.file, read.stamp });
        else
            logSkippedFile (found.file, read.problem);
    }

    return fresh;
}

juce::StringArray PresetLibrary::getNames() const
{
    const juce::ScopedLock listing (lock);
    juce::StringArray names;

    for (const auto& preset : presets)
        names.add (preset.first);

    return names;
}

// Returns the spelling under which a name equal ignoring case is listed, or an empty string.
juce::String PresetLibrary::getListedName (const juce::String& name) const
{
    const juce::ScopedLock listing (lock);
    const auto found = presets.find (name);
    return found != presets.end() ? found->first : juce::String();
}

juce::ValueTree PresetLibrary::find (const juce::String& name)
{
    Entry entry;
    {
        const juce::ScopedLock listing (lock);
        const auto found = presets.find (name);

        if (found == presets.end())
            return {};

        // Copied, so the file read and the parse below run without the lock.
        entry = found->second;
    }

    // Only file-backed entries are checked, and a file is reread only when its stamp now differs.
    if (entry.file != juce::File() && FileStamp::at (entry.file.getFullPathName().toStdString()) != entry.stamp)
        reread (name, entry);

    return PresetXmlReader::read (entry.content.getData(), entry.content.getSize()).tree;
}

void PresetLibrary::reread (const juce::String& name, Entry& entry)
{
    const auto read = PresetFileReader::readFile (entry.file);

    // A file that is gone, or no longer reads as a preset, leaves the preset as it was listed.
    if (read.problem.isNotEmpty())
        return;

    // The caller's copy is updated even if the listing has since changed, so this find returns the
    // file's current content.
    entry.content = read.content;
    entry.stamp = read.stamp;

    const juce::ScopedLock listing (lock);
    const auto found = presets.find (name);

    // Written back only while the name still maps to the same file: a refresh or add in between
    // may have replaced it, and that newer entry stays.
    if (found != presets.end() && found->second.file == entry.file)
        found->second = entry;
}

void PresetLibrary::add (const juce::String& name, const juce::File& file, const juce::MemoryBlock& content)
{
    // A reading of the folder under way may have missed the file: it is listed after that reading.
    const std::lock_guard<std::mutex> reading (readingLock);
    // Stamped now, so a later find rereads the file only if it changes after this; the content is
    // taken as given.
    Entry entry { content, file, FileStamp::at (file.getFullPathName().toStdString()) };

    const juce::ScopedLock listing (lock);
    // Erasing first lets a name equal ignoring case be replaced, and the new spelling becomes the
    // listed one.
    presets.erase (name);
    presets.emplace (name, std::move (entry));
}
