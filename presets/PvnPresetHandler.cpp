/*
 * Links the plug-in's parameter tree to the shared preset list. Lookups go through PresetLibrary,
 * or for an outside file through PresetFileReader and PresetXmlReader. Every tree found passes
 * through makeLookup, which refuses a foreign root, records integer values and then turns the
 * tree's values into steps. loadPreset notifies listeners in three rounds around one replaceState.
 * savePreset checks the file with getSaveProblem and the UTF-8 text with the XML reader, writes
 * the file, then adds that same content to the library so the preset is listed at once.
 */
#include "presets/PvnPresetHandler.h"

#include "plugin/KolvarParameterTable.h"
#include "plugin/ParameterStep.h"
#include "presets/ParameterValueCheck.h"
#include "presets/PresetFileReader.h"
#include "presets/PresetFolder.h"
#include "presets/PresetXmlReader.h"

#include <algorithm>

namespace
{
/** Each child's value as an integer, the first child of an identifier winning: for a parameter,
    the step its value lands on. */
std::map<juce::String, int> readValues (const juce::ValueTree& state,
                                        const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");
    std::map<juce::String, int> values;

    for (const auto& child : state)
    {
        const auto id = child[idKey].toString();
        // A known parameter maps its stored real value to a step. Any other identifier falls back
        // to the value's text read as an integer, so "3.7" gives 3.
        const auto* parameter = parameters.getParameter (id);
        values.emplace (id, parameter != nullptr ? ParameterStep::ofReal (*parameter, (double) child[valueKey])
                                                 : child[valueKey].toString().getIntValue());
    }

    return values;
}
} // namespace

//==============================================================================
PvnPresetHandler::PvnPresetHandler (juce::AudioProcessorValueTreeState& parameterTree)
    : parameters (parameterTree)
{
    // The folder is made before the shared list is refreshed, so the refresh reads a folder that
    // exists.
    ensurePresetFolderExists();
    library.refresh();
}

juce::String PvnPresetHandler::nameInPresetFolder (const juce::File& file, const juce::File& folder)
{
    // Drops the extension, makes the path relative to the folder and uses forward slashes:
    // "<folder>/Bass/Deep.pvf" gives "Bass/Deep".
    return file.withFileExtension ({}).getRelativePathFrom (folder).replaceCharacter ('\\', '/');
}

void PvnPresetHandler::addListener (PvnPresetHandlerListener* listener)
{
    // Null is ignored, but duplicates are not checked, so a listener added twice is notified
    // twice.
    if (listener != nullptr)
        listeners.push_back (listener);
}

void PvnPresetHandler::removeListener (PvnPresetHandlerListener* listener)
{
    // Removes only the first occurrence of the listener.
    const auto found = std::find (listeners.begin(), listeners.end(), listener);

    if (found != listeners.end())
        listeners.erase (found);
}

juce::StringArray PvnPresetHandler::getPresetNames() const { return library.getNames(); }

PresetLookup PvnPresetHandler::getPreset (const juce::String& name) const
{
    // The library reads the tree anew for each call, so makeLookup may change it without touching
    // the listed entry.
    auto tree = library.find (name);
    return tree.isValid() ? makeLookup (std::move (tree)) : PresetLookup {};
}

PresetLookup PvnPresetHandler::readPresetFile (const juce::File& file) const
{
    const auto read = PresetFileReader::readFile (file);
    // A refused text leaves the tree invalid, and the result is then not found.
    auto tree = PresetXmlReader::read (read.content.getData(), read.content.getSize()).tree;
    return tree.isValid() ? makeLookup (std::move (tree)) : PresetLookup {};
}

PresetLookup PvnPresetHandler::makeLookup (juce::ValueTree state) const
{
    // Another root would replace the parameter tree's type, and the host would reject every
    // state saved afterwards.
    if (!state.hasType (KolvarParameterTable::stateType))
        return {};

    // The values are taken from the tree as stored, before makeSteps changes it.
    auto values = readValues (state, parameters);
    ParameterValueCheck::makeSteps (state, parameters);
    return { state, true, std::move (values) };
}

bool PvnPresetHandler::loadPreset (const juce::String& name)
{
    const auto preset = getPreset (name);

    if (!preset.found)
        return false;

    // Every listener hears presetLoadStarting before the state changes at all.
    for (auto* listener : listeners)
        listener->presetLoadStarting();

    parameters.replaceState (preset.state);

    for (auto* listener : listeners)
        listener->presetStateReplaced();

    // The values come from the lookup and are not read back from the parameters.
    for (auto* listener : listeners)
        listener->presetLoaded (name, preset.values);

    return true;
}

juce::String PvnPresetHandler::getSaveProblem (const juce::File& file) const
{
    const auto folder = getPresetFolder();
    const auto name = presetNameForFile (file);

    if (!file.isAChildOf (folder) || !isPresetFileName (file.getFileName()))
        return "Presets are kept as \"" + juce::String (fileExtension) + "\" files in the preset folder, " +
               folder.getFullPathName() + ". Please save the preset there.";

    if (name.equalsIgnoreCase (initPresetName))
        return "\"" + juce::String (initPresetName) +
               "\" is the name of the built-in preset. Please choose another name.";

    // Catches the extension text inside the path. For "a.pvf.b/x.pvf", presetNameForFile gives
    // "a.b/x" but nameInPresetFolder gives "a.pvf.b/x", so the file is refused.
    if (name.isEmpty() || name != nameInPresetFolder (file, folder))
        return "A preset name cannot be empty or contain \"" + juce::String (fileExtension) +
               "\". Please choose another name.";

    // Two files whose names differ only in case would both claim one entry of the list.
    const auto listed = library.getListedName (name);

    // Only on case-sensitive file systems: with "Bass" listed, saving "bass" is refused. Elsewhere
    // both spellings name the same file.
    if (juce::File::areFileNamesCaseSensitive() && listed.isNotEmpty() && listed != name)
        return "There is a preset named \"" + listed +
               "\" already. Please save it under that spelling to replace it, or choose another name.";

    return {};
}

bool PvnPresetHandler::savePreset (const juce::File& file)
{
    // Checked again here, so a caller that skips getSaveProblem cannot write a file that would not
    // be listed.
    if (getSaveProblem (file).isNotEmpty())
        return false;

    ensurePresetFolderExists();

    const auto xml = parameters.copyState().createXml();

    if (xml == nullptr)
        return false;

    // Listed as every later reading of the file lists it; a state that holds what XML cannot
    // carry (a name that is no XML name, a control character) is not written at all.
    const auto text = xml->toString();
    const juce::MemoryBlock content (text.toRawUTF8(), text.getNumBytesAsUTF8());

    // The check runs before writeTo, so a refused state leaves no file behind.
    if (PresetXmlReader::check (content.getData(), content.getSize()).isNotEmpty() || !xml->writeTo (file))
        return false;

    const auto name = presetNameForFile (file);
    library.add (name, file, content);

    for (auto* listener : listeners)
        listener->presetSaved (name);

    return true;
}

juce::String PvnPresetHandler::presetNameForFile (const juce::File& file)
{
    // Removes the folder's path text and every occurrence of the extension, then the leading
    // slashes.
    return file.getFullPathName()
        .replace (getPresetFolder().getFullPathName(), {})
        .replaceCharacter ('\\', '/')
        .replace (presetFileExtension, {})
        .trimCharactersAtStart ("/");
}
