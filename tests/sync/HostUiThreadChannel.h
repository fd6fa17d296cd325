#pragma once

#include "plugin/HardwareGestures.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

/** A host's UI thread of the test's own, which takes the unit's moves as a VST3 host's run loop
    does: a thread that runs HardwareGestures::deliver when asked to, or once a delay asked for
    has passed, and tells the parameters of the gestures as JUCE's wrappers hear an editor's. */
class HostUiThreadChannel : public HostEditChannel
{
public:
    explicit HostUiThreadChannel (HardwareGestures& gestures);
    ~HostUiThreadChannel() override;

    void requestDelivery() noexcept override;
    void requestDeliveryAfter (std::chrono::milliseconds delay) override;
    bool isHostThread() const override { return std::this_thread::get_id() == thread.get_id(); }
    void beginEdit (juce::RangedAudioParameter& parameter) override { parameter.beginChangeGesture(); }
    void valueSet (juce::RangedAudioParameter&, float) override {}
    void endEdit (juce::RangedAudioParameter& parameter) override { parameter.endChangeGesture(); }

private:
    using Clock = HardwareGestures::Clock;

    void run();

    HardwareGestures& gestures;
    std::mutex lock;
    std::condition_variable changed;
    bool wanted = false, quitting = false; // guarded by lock
    std::optional<Clock::time_point> due;  // guarded by lock
    std::thread thread;                    // last: it starts once the rest is there
};
