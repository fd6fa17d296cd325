/*
 * Gives a VST3 host's run loop two non-blocking descriptors and turns their readiness into gesture
 * deliveries on the host's thread. The eventfd is bumped by requestDelivery from any thread, and
 * the timerfd is armed by requestDeliveryAfter. Both wake the private EventHandler, which calls
 * descriptorReady; that drains the descriptor and hands the time to HardwareGestures.
 * HardwareGestures in turn calls beginEdit, valueSet and endEdit, which go to the component
 * handler under the wrapper's parameter identifiers. Instances come only from open, which returns
 * null unless both descriptors were registered.
 */
#include "app/Vst3RunLoopChannel.h"

#include "app/Vst3Interfaces.h"

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

using namespace Steinberg;

namespace
{
/** The identifier JUCE's VST3 wrapper gives a parameter, by which the host knows it. */
Vst::ParamID hostIdOf (const juce::RangedAudioParameter& parameter)
{
    // Clearing bit 31 keeps the identifier within 31 bits: a hash of 0x80000005 becomes
    // 0x00000005, while 0x00000005 stays as it is.
    constexpr auto studioOneCompatible = ~(Vst::ParamID (1) << 31);
    return Vst::ParamID (parameter.getParameterID().hashCode()) & studioOneCompatible;
}

// Reading the 8-byte counter resets it, so the descriptor stops being readable and the run loop
// does not call back again for the same wake. On an empty descriptor the non-blocking read just
// fails, which is ignored.
void drain (int descriptor)
{
    uint64_t count = 0;
    [[maybe_unused]] const auto bytes = read (descriptor, &count, sizeof (count));
}
} // namespace

/** What the run loop calls: owned by the channel, whatever the host counts. */
class Vst3RunLoopChannel::EventHandler final : public Linux::IEventHandler
{
public:
    explicit EventHandler (Vst3RunLoopChannel& owner)
        : channel (owner)
    {
    }

    // Only FUnknown and IEventHandler are answered, each with an added reference.
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (Vst3Interfaces::isIid (iid, INLINE_UID_OF (FUnknown)) ||
            Vst3Interfaces::isIid (iid, INLINE_UID_OF (Linux::IEventHandler)))
        {
            addRef();
            *object = this;
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return ++references; }
    // Counting down never deletes: the channel's unique_ptr frees the handler.
    uint32 PLUGIN_API release() override { return --references; }

    void PLUGIN_API onFDIsSet (Linux::FileDescriptor descriptor) override { channel.descriptorReady (descriptor); }

private:
    Vst3RunLoopChannel& channel;
    std::atomic<uint32> references { 1 };
};

//==============================================================================
std::unique_ptr<Vst3RunLoopChannel> Vst3RunLoopChannel::open (Linux::IRunLoop& runLoop,
                                                              Vst::IComponentHandler& componentHandler,
                                                              HardwareGestures& gestures)
{
    // The constructor is private, so make_unique cannot reach it. A channel that failed to
    // register is destroyed here, and its destructor still unregisters, closes whatever
    // descriptors were made and releases the handler.
    std::unique_ptr<Vst3RunLoopChannel> channel (new Vst3RunLoopChannel (runLoop, componentHandler, gestures));
    return channel->registered ? std::move (channel) : nullptr;
}

Vst3RunLoopChannel::Vst3RunLoopChannel (Linux::IRunLoop& loop, Vst::IComponentHandler& handler,
                                        HardwareGestures& gesturesToDeliver)
    : runLoop (loop),
      componentHandler (handler),
      gestures (gesturesToDeliver),
      wakeDescriptor (eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC)),
      timerDescriptor (timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
      eventHandler (std::make_unique<EventHandler> (*this))
{
    // Taken before any early return, so the destructor's release always balances it.
    componentHandler.addRef();

    if (wakeDescriptor < 0 || timerDescriptor < 0)
        return;

    // The timer is registered only if the wake counter was; both must return kResultTrue.
    registered = runLoop.registerEventHandler (eventHandler.get(), wakeDescriptor) == kResultTrue &&
                 runLoop.registerEventHandler (eventHandler.get(), timerDescriptor) == kResultTrue;
}

Vst3RunLoopChannel::~Vst3RunLoopChannel()
{
    // Leaving the run loop comes before closing, so the loop never watches or calls back on a
    // closed descriptor.
    runLoop.unregisterEventHandler (eventHandler.get());

    for (const auto descriptor : { wakeDescriptor, timerDescriptor })
        if (descriptor >= 0)
            close (descriptor);

    componentHandler.release();
}

void Vst3RunLoopChannel::descriptorReady (int descriptor)
{
    // Serves both descriptors alike: a bump and a timer expiry each lead to one delivery.
    drain (descriptor);
    gestures.deliver (HardwareGestures::Clock::now());
}

//==============================================================================
void Vst3RunLoopChannel::requestDelivery() noexcept
{
    const uint64_t one = 1;
    // Adds 1 to the eventfd counter, which makes it readable. If the write fails, the counter is
    // already readable anyway.
    [[maybe_unused]] const auto bytes = write (wakeDescriptor, &one, sizeof (one));
}

void Vst3RunLoopChannel::requestDeliveryAfter (std::chrono::milliseconds delay)
{
    // The interval stays zero, so the timer fires once, and each call replaces the previous
    // arming. For example, 1250 ms gives 1 s plus 250,000,000 ns, while 0 ms leaves all fields
    // zero, which disarms the timer.
    itimerspec time {};
    time.it_value.tv_sec = time_t (delay.count() / 1000);
    time.it_value.tv_nsec = long (delay.count() % 1000) * 1000000L;
    timerfd_settime (timerDescriptor, 0, &time, nullptr);
}

void Vst3RunLoopChannel::beginEdit (juce::RangedAudioParameter& parameter)
{
    // Both beginEdit and endEdit use the same identifier that the host knows the parameter by, so
    // each gesture is bracketed for the right parameter.
    componentHandler.beginEdit (hostIdOf (parameter));
}

void Vst3RunLoopChannel::valueSet (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        componentHandler.performEdit (hostIdOf (parameter), normalisedValue);
}

void Vst3RunLoopChannel::endEdit (juce::RangedAudioParameter& parameter)
{
    componentHandler.endEdit (hostIdOf (parameter));
}
