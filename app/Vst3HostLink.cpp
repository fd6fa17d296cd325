#include "app/Vst3HostLink.h"

#include "app/Vst3Interfaces.h"
#include "app/Vst3RunLoopChannel.h"

using namespace Steinberg;

namespace
{
/** Keeps a new reference to what the pointer holds, in place of the old. */
template <typename Interface>
void hold (Interface*& held, Interface* newOne)
{
    if (held != nullptr)
        held->release();

    held = newOne;
}
} // namespace

Vst3HostLink::Vst3HostLink (HardwareGestures& gesturesToDeliver)
    : gestures (gesturesToDeliver)
{
}

Vst3HostLink::~Vst3HostLink()
{
    if (watchedWindow != nullptr)
        watchedWindow->removeComponentListener (this);

    hold (componentHandler, (Vst::IComponentHandler*) nullptr);
    hold (hostContext, (FUnknown*) nullptr);
}

void Vst3HostLink::setComponentHandler (FUnknown* handler)
{
    hostThread = std::this_thread::get_id();
    hold (componentHandler,
          Vst3Interfaces::query<Vst::IComponentHandler> (handler, INLINE_UID_OF (Vst::IComponentHandler)));
    lookForRunLoop();
}

void Vst3HostLink::setHostContext (FUnknown* context)
{
    hostThread = std::this_thread::get_id();
    hold (hostContext, Vst3Interfaces::query<FUnknown> (context, INLINE_UID_OF (FUnknown)));
    lookForRunLoop();
}

void Vst3HostLink::watchWindow (juce::Component& window)
{
    if (gestures.hasChannel())
        return;

    if (watchedWindow != nullptr)
        watchedWindow->removeComponentListener (this);

    watchedWindow = &window;
    window.addComponentListener (this);
}

void Vst3HostLink::componentParentHierarchyChanged (juce::Component& window)
{
    // The host puts the window in one of its own while it attaches the view, on its thread.
    if (window.getPeer() != nullptr && std::this_thread::get_id() == hostThread)
        lookForRunLoop();
}

void Vst3HostLink::lookForRunLoop()
{
    lookForRunLoopIn (hostContext);
    lookForRunLoopIn (componentHandler);
}

void Vst3HostLink::lookForRunLoopIn (FUnknown* offerer)
{
    if (gestures.hasChannel() || componentHandler == nullptr)
        return;

    // The reference the host may have added is kept, as JUCE's wrapper keeps the run loop of a
    // window's frame: hosts differ in counting them.
    auto* runLoop = Vst3Interfaces::query<Linux::IRunLoop> (offerer, INLINE_UID_OF (Linux::IRunLoop));

    if (runLoop == nullptr)
        return;

    if (auto channel = Vst3RunLoopChannel::open (*runLoop, *componentHandler, gestures))
        gestures.useChannel (std::move (channel));
}
