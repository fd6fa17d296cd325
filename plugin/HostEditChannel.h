#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>

/** A way to the thread on which a host takes a plug-in's edits (its UI thread), and the calls
    that tell the host there of an edit made by a person: HardwareGestures uses one to hand the
    unit's moves to the host. An implementation runs HardwareGestures::deliver on that thread
    when asked to, and nowhere else. */
class HostEditChannel
{
public:
    virtual ~HostEditChannel() = default;

    /** Any thread, the hub link's receive thread included: deliver runs on the host's thread soon.
        Lock-free; never waits. */
    virtual void requestDelivery() noexcept = 0;

    /** The host's thread: deliver runs again once the delay has passed, in place of a delay asked
        for before; zero asks for nothing. */
    virtual void requestDeliveryAfter (std::chrono::milliseconds delay) = 0;

    /** Any thread: whether the calling thread is the host's. */
    virtual bool isHostThread() const = 0;

    /** The host's thread: a person's gesture of the parameter begins, its value was set (with
        setValueNotifyingHost, just before), the gesture ends. */
    virtual void beginEdit (juce::RangedAudioParameter& parameter) = 0;
    virtual void valueSet (juce::RangedAudioParameter& parameter, float normalisedValue) = 0;
    virtual void endEdit (juce::RangedAudioParameter& parameter) = 0;
};
