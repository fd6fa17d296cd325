#pragma once

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <map>

/** A VST3 host's run loop on Linux, served by this program's message thread: a plug-in's handler is
    called there when a file descriptor it gave becomes readable. The host owns it; it counts no
    references. Message thread. */
class RunLoopOnMessageThread final : public Steinberg::Linux::IRunLoop
{
public:
    RunLoopOnMessageThread() = default;
    ~RunLoopOnMessageThread();

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor descriptor) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;

    /** Timers are not offered: the plug-in asks for none. */
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler*,
                                                 Steinberg::Linux::TimerInterval) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler*) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    /** How many descriptors are registered. */
    size_t getNumDescriptors() const noexcept { return handlers.size(); }

private:
    std::map<int, Steinberg::Linux::IEventHandler*> handlers; // by descriptor

    JUCE_DECLARE_NON_COPYABLE (RunLoopOnMessageThread)
};
