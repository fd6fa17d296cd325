/*
 * Maps each descriptor a plug-in registers to its handler and has JUCE's Linux event loop call
 * back on the message thread when the descriptor is ready. The callback looks the handler up again
 * on each call rather than holding it. Timers are refused.
 */
#include "RunLoopOnMessageThread.h"

using namespace Steinberg;

RunLoopOnMessageThread::~RunLoopOnMessageThread()
{
    // Removes descriptors still registered from JUCE's loop, so it cannot call into this object
    // after it is destroyed.
    for (const auto& [descriptor, handler] : handlers)
        juce::LinuxEventLoop::unregisterFdCallback (descriptor);
}

tresult PLUGIN_API RunLoopOnMessageThread::registerEventHandler (Linux::IEventHandler* handler,
                                                                 Linux::FileDescriptor descriptor)
{
    // A null handler, or a second handler for a descriptor already taken, is refused.
    if (handler == nullptr || handlers.count (descriptor) != 0)
        return kInvalidArgument;

    handlers[descriptor] = handler;
    juce::LinuxEventLoop::registerFdCallback (descriptor,
                                              [this] (int ready)
                                              {
                                                  // Looked up at call time, so a handler unregistered
                                                  // in the meantime is not called.
                                                  if (const auto found = handlers.find (ready); found != handlers.end())
                                                      found->second->onFDIsSet (ready);
                                              });
    return kResultTrue;
}

tresult PLUGIN_API RunLoopOnMessageThread::unregisterEventHandler (Linux::IEventHandler* handler)
{
    // One handler may hold several descriptors, and each of them is dropped; an unknown handler
    // still gets kResultTrue.
    for (auto entry = handlers.begin(); entry != handlers.end();)
    {
        if (entry->second == handler)
        {
            juce::LinuxEventLoop::unregisterFdCallback (entry->first);
            entry = handlers.erase (entry);
        }
        else
        {
            ++entry;
        }
    }

    return kResultTrue;
}

tresult PLUGIN_API RunLoopOnMessageThread::registerTimer (Linux::ITimerHandler*, Linux::TimerInterval)
{
    // kNotImplemented tells the plug-in that no timers are available.
    return kNotImplemented;
}

tresult PLUGIN_API RunLoopOnMessageThread::unregisterTimer (Linux::ITimerHandler*) { return kNotImplemented; }

tresult PLUGIN_API RunLoopOnMessageThread::queryInterface (const TUID iid, void** object)
{
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
    {
        *object = this;
        return kResultOk;
    }

    *object = nullptr;
    return kNoInterface;
}
