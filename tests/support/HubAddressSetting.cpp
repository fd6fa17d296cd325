#include "support/HubAddressSetting.h"

#include "plugin/AppSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

void storeHubAddress (const juce::String& address)
{
    getAppSettings().getUserSettings()->setValue (AppSettingsKeys::masterIpAddress, address);
    ASSERT_TRUE (saveAppSettings());
}

juce::String getPrivateLoopbackAddress()
{
    const auto pid = (int) getpid();
    return "127.0." + juce::String (1 + (pid / 254) % 254) + "." + juce::String (1 + pid % 254);
}
