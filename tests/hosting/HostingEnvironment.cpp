/*
 * A global gtest environment, registered at static initialisation. It starts a hub simulator with
 * 40 units on a free port and writes the hub's address into the app settings before creating the
 * TestHost. Tests take units in order and wait on the hub's view of them.
 */
#include "HostingEnvironment.h"

#include "settings/AppSettings.h"
#include "support/HubAddressSetting.h"

namespace
{
constexpr int numUnits = 40;
constexpr std::chrono::seconds timeout (10);

bool isHeld (const std::optional<HubSimulator::Unit>& unit) { return unit && unit->holder != 0; }

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new HostingEnvironment());
} // namespace

void HostingEnvironment::SetUp()
{
    // The hub and these settings must exist before the host, so that instances created afterwards
    // find them.
    hub = std::make_unique<HubSimulator> (HubSimulator::onFreePort (numUnits));
    hub->start();

    getAppSettings().getUserSettings()->setValue (AppSettingsKeys::windowResolution, storedWindowSize);
    storeHubAddress ("127.0.0.1:" + juce::String (hub->getPort()));

    host = std::make_unique<TestHost>();
}

void HostingEnvironment::TearDown()
{
    // Torn down in reverse order of creation.
    host.reset();
    hub.reset();
}

TestHost& HostingEnvironment::getHost() { return *host; }

HubSimulator& HostingEnvironment::getHub() { return *hub; }

std::string HostingEnvironment::takeUnit()
{
    const auto names = HubSimulator::makeUnitNames (numUnits);
    // Units are never reused. After 40 takes, at() throws std::out_of_range.
    return names.at ((size_t) unitsTaken++);
}

bool HostingEnvironment::waitUntilHeld (const std::string& unit)
{
    return hub->waitUntil ([unit] { return isHeld (hub->findUnit (unit)); }, timeout);
}

bool HostingEnvironment::waitUntilFree (const std::string& unit)
{
    return hub->waitUntil ([unit] { return !isHeld (hub->findUnit (unit)); }, timeout);
}

bool HostingEnvironment::waitUntilInStep (const std::string& unit, const PluginStateBlob& state)
{
    return hub->waitUntil (
        [&]
        {
            const auto found = hub->findUnit (unit);

            // A unit that no instance holds never counts as in step.
            if (!isHeld (found))
                return false;

            for (int id = 0; id < HubProtocol::numControls; ++id)
                if (found->controls[(size_t) id] != state.getValue (id))
                    return false;

            return true;
        },
        timeout);
}
