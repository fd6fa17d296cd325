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

/** The process-wide settings store, shared by every instance; created on first use.
    Safe to call from any thread; reads may come from the host's state threads. */
juce::ApplicationProperties& getAppSettings();
