/*
 * Wraps a JUCE format manager that holds the VST3 and LV2 formats. scan finds a format by its name
 * and asks it for the plug-in in the built bundle; for LV2, it first reads the bundle's directory,
 * once only. createInstance makes an instance from the description when the scan finds exactly
 * one.
 */
#include "TestHost.h"

// Any value other than vst3 is named LV2.
const char* getFormatName (PluginFormat format) { return format == PluginFormat::vst3 ? "VST3" : "LV2"; }

void PrintTo (PluginFormat format, std::ostream* os) { *os << getFormatName (format); }

TestHost::TestHost()
{
    manager.addFormat (new juce::VST3PluginFormat());
    manager.addFormat (new juce::LV2PluginFormat());
}

juce::AudioPluginFormat& TestHost::getFormat (PluginFormat format)
{
    // Matched on the name each format reports, which must equal getFormatName's.
    for (auto* candidate : manager.getFormats())
        if (candidate->getName() == getFormatName (format))
            return *candidate;

    // Reached only if no added format has that name; builds without assertions then fall back to
    // the first format.
    jassertfalse;
    return *manager.getFormat (0);
}

std::unique_ptr<juce::PluginDescription> TestHost::scan (PluginFormat format)
{
    auto& hostFormat = getFormat (format);
    juce::OwnedArray<juce::PluginDescription> found;

    if (format == PluginFormat::vst3)
    {
        hostFormat.findAllTypesForFile (found, KOLVAR_VST3_BUNDLE);
    }
    else
    {
        // An LV2 host reads the bundles in its search path, once, then finds plug-ins by URI.
        if (!lv2PathRead)
        {
            const juce::File bundle (KOLVAR_LV2_BUNDLE);
            hostFormat.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()),
                                              true);
            lv2PathRead = true;
        }

        // For LV2, the URI stands in the place of the file.
        hostFormat.findAllTypesForFile (found, KOLVAR_LV2_URI);
    }

    // More than one description counts as nothing found, as does none.
    return found.size() == 1 ? std::make_unique<juce::PluginDescription> (*found.getFirst()) : nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> TestHost::createInstance (PluginFormat format, double sampleRate,
                                                                     int blockSize, juce::String& error)
{
    const auto description = scan (format);

    if (description == nullptr)
    {
        error = juce::String ("the scanner found no plug-in in the ") + getFormatName (format) + " bundle";
        return nullptr;
    }

    // When creation fails, the manager fills error and returns null.
    return manager.createPluginInstance (*description, sampleRate, blockSize, error);
}
