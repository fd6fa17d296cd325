/*
 * Writes the hub address to the settings file, either through this process's store or through a
 * separate store that shares the same file.
 */
#include "support/HubAddressSetting.h"

#include "settings/AppSettings.h"

#include <gtest/gtest.h>

void storeHubAddress (const juce::String& address)
{
    getAppSettings().getUserSettings()->setValue (AppSettingsKeys::masterIpAddress, address);
    ASSERT_TRUE (saveAppSettings());
}

void storeHubAddressAsAnotherProcess (const juce::String& address)
{
    // A store of its own, built with the same options, writes the same file without this process's
    // store knowing.
    juce::ApplicationProperties other;
    other.setStorageParameters (getAppSettingsOptions());
    // This path also sets the hub location to "Remote".
    other.getUserSettings()->setValue (AppSettingsKeys::hubLocation, "Remote");
    other.getUserSettings()->setValue (AppSettingsKeys::masterIpAddress, address);
    ASSERT_TRUE (other.saveIfNeeded());
}

HubAddressSetting::HubAddressSetting (const juce::String& address) { storeHubAddress (address); }
