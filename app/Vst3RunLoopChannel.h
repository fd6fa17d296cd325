#pragma once

#include "plugin/HardwareGestures.h"
#include "plugin/HostEditChannel.h"

#include <memory>
#include <thread>

namespace Steinberg
{
namespace Linux
{
class IRunLoop;
} // namespace Linux
namespace Vst
{
class IComponentHandler;
} // namespace Vst
} // namespace Steinberg

/** The way to a VST3 host's UI thread on Linux: the host's run loop, which calls the plug-in back
    there when a file descriptor the plug-in gives it becomes readable. Two descriptors: an event
    counter that any thread bumps to ask for a delivery, and a timer armed only while a gesture is
    open, so that nothing wakes while the unit rests. The edits go to the host's component handler,
    as JUCE's wrapper sends the edits of an open editor.

    JUCE's wrapper tells the host of a parameter's value itself when JUCE's message thread is the
    host's thread (an open window makes it so); otherwise the value reaches the host only in the
    next process call, so it is told here as well, inside the gesture. */
class Vst3RunLoopChannel : public HostEditChannel
{
public:
    /** The host's thread (the run loop's): registers with the run loop. Null when the descriptors
        cannot be made or the run loop takes none. */
    static std::unique_ptr<Vst3RunLoopChannel> open (Steinberg::Linux::IRunLoop& runLoop,
                                                     Steinberg::Vst::IComponentHandler& componentHandler,
                                                     HardwareGestures& gestures);

    /** The host's thread: leaves the run loop. */
    ~Vst3RunLoopChannel() override;

    void requestDelivery() noexcept override;
    void requestDeliveryAfter (std::chrono::milliseconds delay) override;
    bool isHostThread() const override { return std::this_thread::get_id() == hostThread; }
    void beginEdit (juce::RangedAudioParameter& parameter) override;
    void valueSet (juce::RangedAudioParameter& parameter, float normalisedValue) override;
    void endEdit (juce::RangedAudioParameter& parameter) override;

private:
    class EventHandler;

    Vst3RunLoopChannel (Steinberg::Linux::IRunLoop& runLoop, Steinberg::Vst::IComponentHandler& componentHandler,
                        HardwareGestures& gestures);

    /** The host's thread: a descriptor is readable. */
    void descriptorReady (int descriptor);

    Steinberg::Linux::IRunLoop& runLoop;
    Steinberg::Vst::IComponentHandler& componentHandler; // with a reference of ours
    HardwareGestures& gestures;
    const std::thread::id hostThread = std::this_thread::get_id();
    const int wakeDescriptor;  // eventfd
    const int timerDescriptor; // timerfd
    std::unique_ptr<EventHandler> eventHandler;
    bool registered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vst3RunLoopChannel)
};
