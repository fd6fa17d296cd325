// Instances loaded from the bundle connect to the hub once a host saves or restores their state.
// Here they are pointed at an address that nothing answers, so that they never register with a
// hub that runs on this machine.

#include "support/HubAddressSetting.h"

#include <gtest/gtest.h>

namespace
{
struct UnansweredHubAddress : public ::testing::Environment
{
    void SetUp() override { storeHubAddress ("192.0.2.1"); }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new UnansweredHubAddress);
} // namespace
