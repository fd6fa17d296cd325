#pragma once

#include "plugin/HardwareGestures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>

namespace Steinberg
{
class FUnknown;
namespace Vst
{
class IComponentHandler;
} // namespace Vst
} // namespace Steinberg

/** Finds the way to a VST3 host's UI thread on Linux, the run loop the host offers, and from then
    on hands the unit's moves to the host through it (Vst3RunLoopChannel). Hosts offer it in
    different places: some in the host context they hand the plug-in, others through their
    component handler; Ardour only there, and only once the plug-in's window has been opened in it.
    So both are asked as the wrapper hands them over, and again whenever the plug-in's window is
    shown in the host's. Until the run loop is found, or in a host that offers none, moves reach the
    host as values only, and no call reaches the host from a thread it does not know.

    The host's thread throughout (the wrapper's calls, the host showing the window). */
class Vst3HostLink : private juce::ComponentListener
{
public:
    explicit Vst3HostLink (HardwareGestures& gestures);
    ~Vst3HostLink() override;

    /** The host's component handler and host context, as the wrapper hands them over. */
    void setComponentHandler (Steinberg::FUnknown* handler);
    void setHostContext (Steinberg::FUnknown* context);

    /** The plug-in's window, just made: the host shows it in a window of its own soon. */
    void watchWindow (juce::Component& window);

private:
    void componentParentHierarchyChanged (juce::Component& window) override;
    void lookForRunLoop();
    void lookForRunLoopIn (Steinberg::FUnknown* offerer);

    HardwareGestures& gestures;
    Steinberg::Vst::IComponentHandler* componentHandler = nullptr; // with a reference of ours
    Steinberg::FUnknown* hostContext = nullptr;                    // with a reference of ours
    std::thread::id hostThread;
    juce::Component::SafePointer<juce::Component> watchedWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vst3HostLink)
};
