/*
 * Keeps a map from preset name to parsed XML: the built-in preset plus every preset file under the
 * preset folder, named by its path relative to the folder without the extension. getPreset turns
 * an entry into a parameter tree with clamped integer values. loadPreset replaces the processor's
 * state with that tree and tells the listeners in three passes: starting, state replaced, loaded.
 * savePreset checks the file with getSaveProblem, writes the current state, replaces the map entry
 * and reports the name. Entries are shared pointers, replaced but never edited, and the map is
 * guarded by presetsLock.
 */
#include "plugin/PvnPresetHandler.h"

#include "plugin/KolvarParameterTable.h"
#include "plugin/ParameterValueCheck.h"
#include "plugin/PresetFolder.h"

#include <algorithm>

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

// Maps each child's id to its value as an integer; getIntValue reads "5.0" as 5. A repeated id
// keeps its first value, since emplace never overwrites.
std::map<juce::String, int> readValues (const juce::XmlElement& xml)
{
    std::map<juce::String, int> values;

    for (auto* child : xml.getChildIterator())
        values.emplace (child->getStringAttribute ("id"), child->getStringAttribute ("value").getIntValue());

    return values;
}
} // namespace

//==============================================================================
bool PvnPresetHandler::PresetNameOrder::operator() (const juce::String& a, const juce::String& b) const
{
    // The built-in name, in any case, sorts before every other name, and two spellings of it
    // compare equal. All other names compare ignoring case, so names that differ only in case are
    // one key.
    const auto aIsInit = a.equalsIgnoreCase (initPresetName);
    const auto bIsInit = b.equalsIgnoreCase (initPresetName);

    if (aIsInit || bIsInit)
        return aIsInit && !bIsInit;

    return a.toLowerCase().compare (b.toLowerCase()) < 0;
}

//==============================================================================
PvnPresetHandler::PvnPresetHandler (juce::AudioProcessorValueTreeState& parameterTree)
    : parameters (parameterTree)
{
    // Goes in first: emplace leaves an existing key alone, so a file carrying the built-in name
    // never replaces it.
    presets.emplace (initPresetName, juce::parseXML (juce::String (initPresetXml)));
    ensurePresetFolderExists();
    readPresetFiles();
}

void PvnPresetHandler::readPresetFiles()
{
    const auto folder = getPresetFolder();

    // Subfolders are searched too, so a file in one gets a name containing '/'.
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, juce::String ("*") + fileExtension, juce::File::findFiles))
    {
        const auto file = entry.getFile();

        // Files that fail to parse are skipped. Of two names that are equal but for case, the
        // first one found is kept.
        if (auto xml = juce::parseXML (file))
            presets.emplace (nameInPresetFolder (file, folder), std::move (xml));
    }
}

juce::String PvnPresetHandler::nameInPresetFolder (const juce::File& file, const juce::File& folder)
{
    // Example: folder/Bass/Deep.pvf becomes "Bass/Deep", with backslashes turned into '/'.
    return file.withFileExtension ({}).getRelativePathFrom (folder).replaceCharacter ('\\', '/');
}

bool PvnPresetHandler::hasPresetExtension (const juce::File& file)
{
    // As the folder is searched: with the file system's own regard to case.
    return file.getFileName().matchesWildcard (juce::String ("*") + fileExtension,
                                               !juce::File::areFileNamesCaseSensitive());
}

void PvnPresetHandler::addListener (PvnPresetHandlerListener* listener)
{
    if (listener != nullptr)
        listeners.push_back (listener);
}

void PvnPresetHandler::removeListener (PvnPresetHandlerListener* listener)
{
    const auto found = std::find (listeners.begin(), listeners.end(), listener);

    if (found != listeners.end())
        listeners.erase (found);
}

juce::StringArray PvnPresetHandler::getPresetNames() const
{
    const juce::ScopedLock lock (presetsLock);
    juce::StringArray names;

    for (const auto& preset : presets)
        names.add (preset.first);

    return names;
}

std::shared_ptr<juce::XmlElement> PvnPresetHandler::findPreset (const juce::String& name) const
{
    const juce::ScopedLock lock (presetsLock);
    const auto found = presets.find (name);
    // Hands out a shared pointer, so the caller keeps its XML even if savePreset replaces the
    // entry meanwhile.
    return found != presets.end() ? found->second : nullptr;
}

PresetLookup PvnPresetHandler::getPreset (const juce::String& name) const
{
    // The stored XML is never changed, only replaced: it is read without the lock.
    const auto xml = findPreset (name);

    if (xml == nullptr)
        return {};

    auto state = juce::ValueTree::fromXml (*xml);

    // Another root would replace the parameter tree's type, and the host would reject every
    // state saved afterwards.
    if (!state.hasType (KolvarParameterTable::stateType))
        return {};

    auto values = readValues (*xml);

    // Values come from the raw XML. Each id that clampToRanges returns is read back from the
    // clamped tree instead, and the cast truncates, e.g. 12.0 gives 12.
    for (const auto& id : ParameterValueCheck::clampToRanges (state, parameters))
        if (values.count (id) != 0)
            values[id] = (int) (float) state.getChildWithProperty ("id", id)["value"];

    return { state, true, std::move (values) };
}

bool PvnPresetHandler::loadPreset (const juce::String& name)
{
    const auto preset = getPreset (name);

    if (!preset.found)
        return false;

    // Listeners hear of the load before replaceState changes the parameters, and again after it.
    for (auto* listener : listeners)
        listener->presetLoadStarting();

    parameters.replaceState (preset.state);

    for (auto* listener : listeners)
        listener->presetStateReplaced();

    // presetLoaded gets the values read in getPreset, not values read back from the parameters.
    for (auto* listener : listeners)
        listener->presetLoaded (name, preset.values);

    return true;
}

juce::String PvnPresetHandler::getSaveProblem (const juce::File& file) const
{
    const auto folder = getPresetFolder();
    const auto name = presetNameForFile (file);

    // Files outside the folder, or without the preset extension, are refused with the folder's
    // path in the message.
    if (!file.isAChildOf (folder) || !hasPresetExtension (file))
        return "Presets are kept as \"" + juce::String (fileExtension) + "\" files in the preset folder, " +
               folder.getFullPathName() + ". Please save the preset there.";

    if (name.equalsIgnoreCase (initPresetName))
        return "\"" + juce::String (initPresetName) +
               "\" is the name of the built-in preset. Please choose another name.";

    // presetNameForFile removes every occurrence of the extension, while nameInPresetFolder
    // removes only the last one. So "a.pvf.pvf" gives "a" against "a.pvf", and it is refused.
    if (name.isEmpty() || name != nameInPresetFolder (file, folder))
        return "A preset name cannot be empty or contain \"" + juce::String (fileExtension) +
               "\". Please choose another name.";

    // Two files whose names differ only in case would both claim one entry of the list.
    const auto existing = presets.find (name);

    // Only where case matters: where it is ignored, saving "bass" over "Bass" writes the same file
    // and replaces the same entry.
    if (juce::File::areFileNamesCaseSensitive() && existing != presets.end() && existing->first != name)
        return "There is a preset named \"" + existing->first +
               "\" already. Please save it under that spelling to replace it, or choose another name.";

    return {};
}

bool PvnPresetHandler::savePreset (const juce::File& file)
{
    if (getSaveProblem (file).isNotEmpty())
        return false;

    // Creates the folder again in case it was removed after the constructor made it.
    ensurePresetFolderExists();

    const auto xml = parameters.copyState().createXml();

    if (xml == nullptr || !xml->writeTo (file))
        return false;

    const auto name = presetNameForFile (file);
    {
        const juce::ScopedLock lock (presetsLock);
        // Erases before emplacing, since emplace alone would keep the old entry. A reader still
        // holding the old pointer keeps it.
        presets.erase (name);
        presets.emplace (name, std::make_shared<juce::XmlElement> (*xml));
    }

    for (auto* listener : listeners)
        listener->presetSaved (name);

    return true;
}

juce::String PvnPresetHandler::presetNameForFile (const juce::File& file)
{
    // Strips the folder path, every occurrence of the extension and the leading '/':
    // folder/Bass/Deep.pvf gives "Bass/Deep".
    return file.getFullPathName()
        .replace (getPresetFolder().getFullPathName(), {})
        .replaceCharacter ('\\', '/')
        .replace (fileExtension, {})
        .trimCharactersAtStart ("/");
}
