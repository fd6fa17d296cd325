// The rule by which the unit's moves reach the host as a person's edits, on an instance whose
// host thread is the test's own: the test hands moves over as the link's receive thread does and
// runs the deliveries itself, at the times it chooses.

#include "plugin/KolvarControlAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace
{
using Clock = HardwareGestures::Clock;
using Calls = std::vector<std::string>;

constexpr int threshold = 21, makeupGain = 18, listenMode = 3;

/** The calls a host hears, as "begin 21", "value 21 40", "end 21", and what the channel was asked. */
class RecordingChannel : public HostEditChannel
{
public:
    /** Through JUCE's gestures, as a host whose thread is JUCE's message thread hears them. */
    explicit RecordingChannel (bool throughJuceGestures)
        : throughJuce (throughJuceGestures)
    {
    }

    void requestDelivery() noexcept override { ++deliveriesRequested; }
    void requestDeliveryAfter (std::chrono::milliseconds delay) override { lastDelay = delay; }
    bool isHostThread() const override { return std::this_thread::get_id() == hostThread; }

    void beginEdit (juce::RangedAudioParameter& parameter) override
    {
        calls.push_back ("begin " + parameter.getParameterID().toStdString());

        if (throughJuce)
            parameter.beginChangeGesture();
    }

    void valueSet (juce::RangedAudioParameter& parameter, float value) override
    {
        calls.push_back ("value " + parameter.getParameterID().toStdString() + " " +
                         std::to_string ((int) parameter.convertFrom0to1 (value)));
    }

    void endEdit (juce::RangedAudioParameter& parameter) override
    {
        calls.push_back ("end " + parameter.getParameterID().toStdString());

        if (throughJuce)
            parameter.endChangeGesture();
    }

    Calls calls;
    std::atomic<int> deliveriesRequested { 0 };
    std::chrono::milliseconds lastDelay { -1 };

private:
    const bool throughJuce;
    const std::thread::id hostThread = std::this_thread::get_id();
};

class HardwareGesturesTest : public ::testing::TestWithParam<bool>
{
protected:
    HardwareGesturesTest()
    {
        auto recording = std::make_unique<RecordingChannel> (GetParam());
        channel = recording.get();
        EXPECT_TRUE (gestures.useChannel (std::move (recording)));
    }

    /** A move of the unit, handed over as the link's receive thread hands it over. */
    void move (int index, int position)
    {
        gestures.move (index, processor.getParameterSet()[index].convertTo0to1 ((float) position));
    }

    /** The calls the host heard since last asked. */
    Calls takeCalls() { return std::exchange (channel->calls, {}); }

    int valueOf (int index) const { return processor.getParameterSet().read (index); }

    /** A person's gesture of the parameter, made as the editor makes it. */
    void holdInTheEditor (int index, bool isStarting)
    {
        auto& parameter = processor.getParameterSet()[index];
        isStarting ? parameter.beginChangeGesture() : parameter.endChangeGesture();
    }

    KolvarControlAudioProcessor processor;
    HardwareGestures& gestures = processor.getHardwareGestures();
    RecordingChannel* channel = nullptr;
    const Clock::time_point start = Clock::now();
    static constexpr auto pause = HardwareGestures::pause;
};
} // namespace

TEST_P (HardwareGesturesTest, OneTurnOfAKnobIsOneGestureThatEndsWhenTheKnobRests)
{
    move (threshold, 40);
    gestures.deliver (start);
    EXPECT_EQ (takeCalls(), (Calls { "begin 21", "value 21 40" }));
    EXPECT_EQ (channel->lastDelay, pause);

    move (threshold, 41);
    gestures.deliver (start + 300ms);
    gestures.deliver (start + 300ms + pause - 1ms);
    EXPECT_EQ (takeCalls(), (Calls { "value 21 41" }));
    EXPECT_EQ (channel->lastDelay, 1ms);
    EXPECT_EQ (valueOf (threshold), 41);

    gestures.deliver (start + 300ms + pause);
    EXPECT_EQ (takeCalls(), (Calls { "end 21" }));
    EXPECT_EQ (channel->lastDelay, 0ms) << "nothing is left to wait for";

    // The next turn is a gesture of its own.
    move (threshold, 42);
    gestures.deliver (start + 2s);
    EXPECT_EQ (takeCalls(), (Calls { "begin 21", "value 21 42" }));
}

TEST_P (HardwareGesturesTest, ABurstOfMovesCostsTheHostOneEditOfTheNewest)
{
    for (int position = 10; position <= 60; ++position)
        move (threshold, position);

    EXPECT_GE (channel->deliveriesRequested.load(), 1);
    gestures.deliver (start);
    EXPECT_EQ (takeCalls(), (Calls { "begin 21", "value 21 60" }));
    EXPECT_EQ (valueOf (threshold), 60);
}

TEST_P (HardwareGesturesTest, EachControlHasAGestureOfItsOwn)
{
    move (threshold, 40);
    move (listenMode, 1);
    gestures.deliver (start);
    EXPECT_EQ (takeCalls(), (Calls { "begin 3", "value 3 1", "begin 21", "value 21 40" }));

    move (makeupGain, 8);
    gestures.deliver (start + 400ms);
    EXPECT_EQ (takeCalls(), (Calls { "begin 18", "value 18 8" }));
    EXPECT_EQ (channel->lastDelay, 100ms);

    gestures.deliver (start + pause);
    EXPECT_EQ (takeCalls(), (Calls { "end 3", "end 21" }));

    gestures.deliver (start + 400ms + pause);
    EXPECT_EQ (takeCalls(), (Calls { "end 18" }));
}

TEST_P (HardwareGesturesTest, APersonsGestureOfTheSameControlWins)
{
    move (threshold, 40);
    gestures.deliver (start);
    takeCalls();

    // The hardware's gesture ends before the host hears the person's begin.
    holdInTheEditor (threshold, true);
    EXPECT_EQ (takeCalls(), (Calls { "end 21" }));

    // While the person holds it, the unit's moves of that control are refused; others are not.
    move (threshold, 90);
    move (makeupGain, 5);
    gestures.deliver (start + 100ms);
    EXPECT_EQ (takeCalls(), (Calls { "begin 18", "value 18 5" }));
    EXPECT_EQ (valueOf (threshold), 40);

    holdInTheEditor (threshold, false);
    move (threshold, 91);
    gestures.deliver (start + 200ms);
    EXPECT_EQ (takeCalls(), (Calls { "begin 21", "value 21 91" }));
}

TEST_P (HardwareGesturesTest, AMoveHandedOverBeforeAPersonTakesHoldIsRefused)
{
    move (threshold, 40);
    holdInTheEditor (threshold, true);
    gestures.deliver (start);

    EXPECT_EQ (takeCalls(), Calls {});
    EXPECT_EQ (valueOf (threshold), 127);
    holdInTheEditor (threshold, false);
}

TEST_P (HardwareGesturesTest, APersonsGestureOnAnotherThreadEndsTheHardwaresAtTheNextDelivery)
{
    move (threshold, 40);
    gestures.deliver (start);
    takeCalls();
    const auto requested = channel->deliveriesRequested.load();

    std::thread elsewhere ([this] { gestures.gestureChanged (threshold, true); });
    elsewhere.join();
    EXPECT_EQ (takeCalls(), Calls {}) << "the host is called on its own thread only";
    EXPECT_GT (channel->deliveriesRequested.load(), requested);

    gestures.deliver (start + 10ms);
    EXPECT_EQ (takeCalls(), (Calls { "end 21" }));
    gestures.gestureChanged (threshold, false);
}

INSTANTIATE_TEST_SUITE_P (Channels, HardwareGesturesTest, ::testing::Bool(),
                          [] (const auto& test)
                          { return std::string (test.param ? "ThroughJuceGestures" : "ToTheHostDirectly"); });

TEST (HardwareGesturesWithoutAChannel, MovesAreValuesSetAtOnceAndAPersonsGestureStillWins)
{
    KolvarControlAudioProcessor processor;
    auto& gestures = processor.getHardwareGestures();
    auto& parameter = processor.getParameterSet()[threshold];

    gestures.move (threshold, parameter.convertTo0to1 (40.0f));
    EXPECT_EQ (processor.getParameterSet().read (threshold), 40);

    parameter.beginChangeGesture();
    gestures.move (threshold, parameter.convertTo0to1 (90.0f));
    EXPECT_EQ (processor.getParameterSet().read (threshold), 40);
    parameter.endChangeGesture();
}
