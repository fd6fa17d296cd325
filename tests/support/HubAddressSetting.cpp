#include "support/HubAddressSetting.h"

#include "hub/HubProtocol.h"
#include "plugin/AppSettings.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>

#include <gtest/gtest.h>

#include <unistd.h>

void storeHubAddress (const juce::String& address)
{
    getAppSettings().getUserSettings()->setValue (AppSettingsKeys::masterIpAddress, address);
    ASSERT_TRUE (saveAppSettings());
}

juce::String getPrivateLoopbackAddress()
{
    const auto processPart = "127.77." + juce::String (getpid() % 250 + 1) + ".";

    for (int host = 2; host < 250; ++host)
    {
        const auto address = processPart + juce::String (host);

        try
        {
            const Poco::Net::ServerSocket probe (
                Poco::Net::SocketAddress (address.toStdString(), HubProtocol::defaultPort));
            return address;
        }
        catch (const Poco::Exception&)
        {
        }
    }

    return {};
}
