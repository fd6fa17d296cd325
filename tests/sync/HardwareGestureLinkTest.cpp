// A person holds a control of the editor while the same control turns on the unit, over a real
// hub: the person's value wins, and the unit goes back to it, whether the unit's moves reach the
// host as values or as gestures on a host thread of its own.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HubAddressSetting.h"
#include "support/Polling.h"
#include "sync/HostUiThreadChannel.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
constexpr int threshold = 21;
const std::string unit = "Kolvar-001";

std::unique_ptr<HubSimulator> startHub()
{
    auto hub = std::make_unique<HubSimulator> (HubSimulator::onFreePort (1));
    hub->start();
    return hub;
}

class PersonsGestureOverTheLink : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            gestures.useChannel (std::make_unique<HostUiThreadChannel> (gestures));

        storeHubAddress ("127.0.0.1"); // where the hub listens, on a port of its own
        juce::MemoryBlock state;
        processor.getStateInformation (state); // starts the link
        ASSERT_TRUE (hub.waitForRegisteredClients (1, 3s));
        processor.hardwareSelected (unit);
        ASSERT_TRUE (hub.waitForHolder (unit, processor.getRegistrationName(), 3s));
    }

    void set (int position) { parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) position)); }
    int instanceValue() const { return processor.getParameterSet().read (threshold); }

    const std::unique_ptr<HubSimulator> hubOwner = startHub();
    HubSimulator& hub = *hubOwner;
    KolvarControlAudioProcessor processor { hub.getPort() };
    HardwareGestures& gestures = processor.getHardwareGestures();
    juce::RangedAudioParameter& parameter = processor.getParameterSet()[threshold];
};
} // namespace

TEST_P (PersonsGestureOverTheLink, TheUnitGoesBackToThePersonsValueAndFollowsOnceLetGo)
{
    parameter.beginChangeGesture();
    set (60);
    ASSERT_TRUE (hub.waitForControl (unit, threshold, 60, 3s));

    ASSERT_TRUE (hub.moveControl (unit, threshold, 200));
    EXPECT_TRUE (hub.waitForControl (unit, threshold, 60, 3s)) << "the unit kept the hardware's value";
    EXPECT_EQ (instanceValue(), 60);

    set (61);
    parameter.endChangeGesture();
    ASSERT_TRUE (hub.waitForControl (unit, threshold, 61, 3s));

    ASSERT_TRUE (hub.moveControl (unit, threshold, 201));
    EXPECT_TRUE (pollUntil ([this] { return instanceValue() == 201; }, 3s));
}

INSTANTIATE_TEST_SUITE_P (Moves, PersonsGestureOverTheLink, ::testing::Bool(),
                          [] (const auto& test)
                          { return std::string (test.param ? "AsGesturesOnAHostThread" : "AsValues"); });
