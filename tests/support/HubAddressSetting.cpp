#include "support/HubAddressSetting.h"

#include "settings/AppSettings.h"

#include <gtest/gtest.h>

void storeHubAddress (const juce::String& address)
{
    getAppSettings().getUserSettings()->setValue (AppSettingsKeys::masterIpAddress, address);
    ASSERT_TRUE (saveAppSettings());
}

HubAddressSetting::HubAddressSetting (const juce::String& address) { storeHubAddress (address); }
