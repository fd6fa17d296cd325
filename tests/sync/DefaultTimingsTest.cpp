// The product's own timings, end to end: an instance as a host makes it, with nothing shortened or
// stretched. A knob turned step by step while the unit is held must reach the unit without
// waiting for anything but the link's short gathering window; and the link must not talk to the
// hub more often than its timings say, since every instance on the studio network adds its share.
//
// A busy machine only lengthens the spans between frames, so each is bounded below by what the
// timings promise (less a little for a first frame read late) and above only by a generous bound.

#include "RawTestHub.h"
#include "UnansweringListener.h"
#include "hub/MasterCommunicator.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HostStateBlob.h"
#include "support/Polling.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace
{
// What the product promises: a keep-alive at most once a second, the registration repeated every
// five seconds until the hub acknowledges it, half a second for an attempt to connect and a pause
// of two seconds after a failed one.
constexpr auto keepAliveInterval = 1s;
constexpr auto registrationInterval = 5s;
constexpr auto connectTimeout = 500ms;
constexpr auto pauseAfterFailedAttempt = 2s;

/** How much later than it was written the hub may read the first frame of a span. */
constexpr auto lateRead = 250ms;

long long toMilliseconds (std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (duration).count();
}

/** An instance as a host makes it, its link started as a host's first save starts it. */
struct Instance
{
    explicit Instance (int hubPort)
        : processor (hubPort)
    {
        saveHostState (processor);
    }

    KolvarControlAudioProcessor processor;
};

/** Milliseconds from the first to the last of the first count frames, as the hub read them. */
long long spanOf (const std::vector<RawTestHub::Received>& frames, size_t count)
{
    return toMilliseconds (frames[count - 1].time - frames.front().time);
}
} // namespace

TEST (DefaultTimings, AKnobTurnedStepByStepReachesTheUnitStepByStepAtOnce)
{
    HubSimulator hub (HubSimulator::onFreePort (1));
    hub.start();
    KolvarControlAudioProcessor processor (hub.getPort());
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    ASSERT_TRUE (hub.waitForRegisteredClients (1, 20s));
    processor.hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (hub.waitForHolder ("Kolvar-001", processor.getRegistrationName(), 20s));

    // Each step is made once the one before has reached the unit, right after a write: it waits
    // for the gathering window, and for nothing else.
    auto* threshold = processor.getParameterTree().getParameter ("21");
    std::vector<std::chrono::steady_clock::duration> delays;

    for (int step = 0; step < 21; ++step)
    {
        const auto value = uint16_t (100 + step);
        const auto made = std::chrono::steady_clock::now();
        threshold->setValueNotifyingHost (threshold->convertTo0to1 (value));
        ASSERT_TRUE (hub.waitForControl ("Kolvar-001", 21, value, 20s));
        delays.push_back (std::chrono::steady_clock::now() - made);
    }

    std::nth_element (delays.begin(), delays.begin() + 10, delays.end());
    EXPECT_LT (delays[10], 250ms) << "the median step took "
                                  << std::chrono::duration_cast<std::chrono::milliseconds> (delays[10]).count()
                                  << " ms";
}

TEST (DefaultTimings, AnIdleLinkSendsAKeepAliveEverySecondAndRegistersOnce)
{
    RawTestHub hub;
    hub.echoRegistrations();
    Instance instance (hub.getPort());

    // Seven keep-alives span six intervals, after the first registration: longer than the
    // registration's interval, and the link must not repeat it once the hub has acknowledged it.
    constexpr size_t count = 7;
    ASSERT_TRUE (hub.waitForMessages ("PING", count, 60s));
    const auto span = spanOf (hub.getMessages ("PING"), count);
    const auto intervals = long (count - 1);

    EXPECT_GE (span, toMilliseconds (intervals * keepAliveInterval - lateRead));
    EXPECT_LT (span, toMilliseconds (3 * intervals * keepAliveInterval));
    ASSERT_GT (intervals * keepAliveInterval, registrationInterval);
    EXPECT_TRUE (instance.processor.isHubRegistered());
    EXPECT_EQ (hub.getMessages ("PLUG").size(), 1u);
}

TEST (DefaultTimings, AnUnacknowledgedRegistrationIsRepeatedEveryFiveSeconds)
{
    RawTestHub hub; // never answers
    Instance instance (hub.getPort());

    ASSERT_TRUE (hub.waitForMessages ("PLUG", 2, 60s));
    const auto registrations = hub.getMessages ("PLUG");
    const auto span = spanOf (registrations, 2);

    EXPECT_GE (span, toMilliseconds (registrationInterval - lateRead));
    EXPECT_LT (span, toMilliseconds (3 * registrationInterval));
    EXPECT_EQ (registrations[1].connection, 1) << "repeated on the same connection";
    EXPECT_FALSE (instance.processor.isHubRegistered());
}

TEST (DefaultTimings, AHubThatRefusesIsTriedAgainAfterThePause)
{
    struct : PvnCommunicationMessageHandler
    {
        void handleCommands (std::vector<std::shared_ptr<ICommand>>&) override {}
        void connectionStateChanged (const int&) override {}
    } handler;

    // The link as an instance makes it, with the default timings.
    const ReservedPort refusing;
    MasterCommunicator link (handler, refusing.getPort());
    const auto started = std::chrono::steady_clock::now();
    link.start ("0f8fad5bd9cb469fa16570867728950e", 7777);

    // The first attempt fails at once, the third after two pauses.
    ASSERT_TRUE (pollUntil ([&] { return link.getNumFailedAttempts() >= 3; }, 60s));
    EXPECT_GE (toMilliseconds (std::chrono::steady_clock::now() - started),
               toMilliseconds (2 * pauseAfterFailedAttempt));
    link.stop();
}

TEST (DefaultTimings, AnUnansweredAttemptIsGivenHalfASecondAndTheNextComesAfterThePause)
{
    UnansweringListener unanswering;

    if (const auto problem = unanswering.checkAttemptsGoUnanswered (500ms); !problem.empty())
        GTEST_SKIP() << problem;

    const auto others = unanswering.findAttempts();
    Instance instance (unanswering.getPort());

    const auto first = unanswering.waitForNewAttempt (others, 20s);
    const auto firstSeen = std::chrono::steady_clock::now();
    ASSERT_NE (first, 0);
    auto known = others;
    known.insert (first);
    ASSERT_NE (unanswering.waitForNewAttempt (known, 60s), 0);
    const auto span = toMilliseconds (std::chrono::steady_clock::now() - firstSeen);

    EXPECT_GE (span, toMilliseconds (connectTimeout + pauseAfterFailedAttempt - lateRead));
    EXPECT_LT (span, toMilliseconds (3 * (connectTimeout + pauseAfterFailedAttempt)));
}
