#include "settings/AppSettings.h"

#include "hub/HubAddress.h"
#include "settings/RegexGroups.h"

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
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

namespace
{
struct AppSettingsHolder
{
    // The library opens the files on the first request for them, without a lock: opened here,
    // under the one-time initialisation, no thread can open them a second time and free the
    // objects another one was handed.
    AppSettingsHolder()
    {
        settings.setStorageParameters (getAppSettingsOptions());
        settings.getUserSettings();
        settings.saveIfNeeded();
    }

    juce::ApplicationProperties settings;
};

/** The stored hub address when it is set but is no hub address; else empty. */
juce::String unusableHubAddress (const juce::String& stored)
{
    return stored.trim().isEmpty() || isHubAddress (stored.trim()) ? juce::String() : stored;
}

/** Logs an unusable stored hub address, once for each such value in this process. */
void logUnusableHubAddress (const juce::String& stored)
{
    static juce::CriticalSection lock;
    static juce::StringArray reported;

    const juce::ScopedLock sl (lock);

    if (reported.contains (stored))
        return;

    reported.add (stored);
    juce::Logger::writeToLog ("Kolvar Control: " + describeUnusableHubAddress (stored) + " (" +
                              getAppSettings().getUserSettings()->getFile().getFullPathName() + ")");
}
} // namespace

juce::ApplicationProperties& getAppSettings()
{
    static AppSettingsHolder holder;
    return holder.settings;
}

void reloadAppSettings()
{
    auto* settings = getAppSettings().getUserSettings();
    const juce::ScopedLock lock (settings->getLock());

    // Reading merges into what is held: a key that is gone from the file must go too. What was
    // read is what the file holds, so there is nothing to write back.
    settings->clear();
    settings->reload();
    settings->setNeedsToBeSaved (false);
}

bool saveAppSettings() { return getAppSettings().saveIfNeeded(); }

bool isIpv4Address (const juce::String& text)
{
    return !getRegexGroups (text, R"(^((25[0-5]|(2[0-4]|1\d|[1-9]|)\d)\.?\b){4}$)").isEmpty();
}

bool isHubAddress (const juce::String& text)
{
    const auto parts = HubAddress::split (text.toStdString());
    return parts.has_value() && isIpv4Address (parts->address);
}

juce::String describeUnusableHubAddress (const juce::String& stored)
{
    return "The stored hub address \"" + stored + "\" is not an IPv4 address: connecting to " +
           AppSettingsKeys::defaultMasterIpAddress + " instead. Choose the hub's location and save.";
}

juce::String getUnusableHubAddress()
{
    return unusableHubAddress (getAppSettings().getUserSettings()->getValue (AppSettingsKeys::masterIpAddress));
}

juce::String readHubAddress()
{
    // Read once: the message thread may store another address between two reads.
    return getHubAddressFor (getAppSettings().getUserSettings()->getValue (AppSettingsKeys::masterIpAddress));
}

juce::String getHubAddressFor (const juce::String& stored)
{
    if (const auto unusable = unusableHubAddress (stored); unusable.isNotEmpty())
    {
        logUnusableHubAddress (unusable);
        return AppSettingsKeys::defaultMasterIpAddress;
    }

    return stored.trim().isEmpty() ? juce::String (AppSettingsKeys::defaultMasterIpAddress) : stored.trim();
}
