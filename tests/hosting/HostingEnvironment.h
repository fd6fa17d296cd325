#pragma once

#include "PluginStateBlob.h"
#include "TestHost.h"
#include "kolvar-hub/HubSimulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

/** What the tests of this program share: the host, and a hub of their own on a free loopback port
    with units enough for every test to take fresh ones. The settings in the test's temporary home
    name the hub, and a window size that is not the default, before any plug-in reads them: each
    bundle reads its settings once, when its first instance needs them. */
class HostingEnvironment : public ::testing::Environment
{
public:
    static constexpr const char* storedWindowSize = "150%";

    void SetUp() override;
    void TearDown() override;

    static TestHost& getHost();
    static HubSimulator& getHub();

    /** A unit that no test of this process has taken yet. */
    static std::string takeUnit();

    /** Wait until an instance holds the unit, or until none does. */
    static bool waitUntilHeld (const std::string& unit);
    static bool waitUntilFree (const std::string& unit);

    /** Waits until an instance holds the unit and the unit's 22 controls have the values of the state. */
    static bool waitUntilInStep (const std::string& unit, const PluginStateBlob& state);

private:
    static inline std::unique_ptr<HubSimulator> hub;
    static inline std::unique_ptr<TestHost> host;
    static inline int unitsTaken = 0;
};
