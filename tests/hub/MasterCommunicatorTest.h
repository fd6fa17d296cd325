#pragma once

#include "RawTestHub.h"
#include "RecordingHandler.h"

#include "hub/FrameWriter.h"
#include "hub/MasterCommunicator.h"
#include "kolvar-hub/HubFrameBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

/** A communicator and a bare hub on a loopback port, for the communicator's tests. */
namespace CommunicatorTesting
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline const std::string instanceName = "0f8fad5bd9cb469fa16570867728950e";
constexpr uint16_t clientId = 7777;

/** Times on a test's scale. Registration and keep-alive are far apart, so that nothing but
    what a test asks for is written: a test that wants them sets them. */
inline HubLinkTimings testTimings()
{
    HubLinkTimings timings;
    timings.pauseAfterFailedAttempt = 300ms;
    timings.registrationInterval = 60s;
    timings.keepAliveInterval = 60s;
    return timings;
}

inline HubTestFrames::Bytes controlFromHub (uint8_t id, uint16_t value)
{
    HubFrameBuilder frame;
    return frame.addControl (id, value).getBytes();
}

} // namespace CommunicatorTesting

class MasterCommunicatorTest : public ::testing::Test
{
protected:
    void useTimings (const HubLinkTimings& timings)
    {
        communicator = std::make_unique<MasterCommunicator> (handler, hub.getPort(), timings);
    }

    void startRegistered()
    {
        hub.echoRegistrations();
        communicator->start (CommunicatorTesting::instanceName, CommunicatorTesting::clientId);
        ASSERT_TRUE (handler.waitForStates (1, std::chrono::seconds (3)));
        ASSERT_EQ (handler.getStates(), std::vector<int> { 1 });
    }

    bool queueControl (uint8_t id, uint16_t value) { return communicator->sendControl (id, value); }

    /** The control frames the hub has read, as "id=value". */
    std::vector<std::string> getControlsAtHub() const
    {
        std::vector<std::string> controls;

        for (const auto& received : hub.getMessages ("CTRL"))
            controls.push_back (std::to_string (received.message.control) + "=" + std::to_string (received.message.id));

        return controls;
    }

    RecordingHandler handler;
    RawTestHub hub;
    std::unique_ptr<MasterCommunicator> communicator =
        std::make_unique<MasterCommunicator> (handler, hub.getPort(), CommunicatorTesting::testTimings());
};
