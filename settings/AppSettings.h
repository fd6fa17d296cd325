#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Keys and defaults of the per-user settings file. */
namespace AppSettingsKeys
{
inline constexpr const char* hubLocation = "HubLocation";
inline constexpr const char* masterIpAddress = "MasterIpAddress";
inline constexpr const char* windowResolution = "WindowResolution";

inline constexpr const char* defaultHubLocation = "Local";
inline constexpr const char* defaultMasterIpAddress = "127.0.0.1";
inline constexpr const char* defaultWindowResolution = "100%";
} // namespace AppSettingsKeys

/** The options the settings store is opened with. */
juce::PropertiesFile::Options getAppSettingsOptions();

/** The process-wide settings store, shared by every instance; created, with its files opened, on
    first use. Safe to call from any thread; reads may come from the host's state threads. The
    user settings it hands out stay the same object for the life of the process: never close its
    files or give it other options. */
juce::ApplicationProperties& getAppSettings();

/** Message thread. Drops the values held in memory and reads the settings file again, so that
    what other instances saved is seen; readers on other threads wait while it is refilled. */
void reloadAppSettings();

/** Message thread. Writes changed values to the settings file now; false when it could not be
    written, in which case the changes stay in memory only. */
bool saveAppSettings();

/** True for four dot-separated decimal numbers of 0 to 255, without leading zeros. */
bool isIpv4Address (const juce::String& text);

/** True for an IPv4 address (isIpv4Address), alone or followed by ":" and a port of 1 to 65535
    for a hub that does not listen on the hub's own port. */
bool isHubAddress (const juce::String& text);

/** Any thread. The hub address to connect to: the stored "MasterIpAddress" without surrounding
    white space when that is a hub address (isHubAddress), else the default. A stored value that cannot be
    used is logged once per process through juce::Logger, with the file and the address used; the
    settings dialog shows it too. */
juce::String readHubAddress();

/** Any thread. The hub address to connect to when "MasterIpAddress" holds this value, as
    readHubAddress gives it. */
juce::String getHubAddressFor (const juce::String& storedValue);

/** Any thread. The stored "MasterIpAddress" when it is set but not a hub address; else empty. */
juce::String getUnusableHubAddress();

/** The message that tells the user an unusable stored hub address is not used. */
juce::String describeUnusableHubAddress (const juce::String& stored);
