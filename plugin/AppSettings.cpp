/*
 * Builds the options for the per-user settings file and keeps one juce::ApplicationProperties for
 * the whole process, opened with those options on first use. On Linux and BSD the folder name
 * includes ".config" so that the file lands under the home folder's .config.
 */
#include "plugin/AppSettings.h"

juce::PropertiesFile::Options getAppSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Kolvar Control";
    options.filenameSuffix = "xml";
#if JUCE_LINUX || JUCE_BSD
    // JUCE would put the folder straight into the home folder; keep to the XDG layout.
    options.folderName = ".config/Plovent Pro Audio";
#else
    options.folderName = "Plovent Pro Audio";
#endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = true;
    options.doNotSave = false;
    // A change is written to disk about three seconds after it is made, not on every set.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

namespace
{
struct AppSettingsHolder
{
    AppSettingsHolder()
    {
        settings.setStorageParameters (getAppSettingsOptions());
        settings.saveIfNeeded();
    }

    juce::ApplicationProperties settings;
};
} // namespace

juce::ApplicationProperties& getAppSettings()
{
    // A function-local static is constructed once, on the first call, and C++ makes that
    // construction thread-safe; later calls return the same store.
    static AppSettingsHolder holder;
    return holder.settings;
}
