#pragma once

#include "AudioThread.h"
#include "PluginStateBlob.h"
#include "RecordingComponentHandler.h"
#include "RunLoopOnMessageThread.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

/** Where a VST3 host offers its run loop, the way to its UI thread: in the host context it hands
    the plug-in, through its component handler, through its component handler only once a window
    of the plug-in has been opened (as Ardour does), or nowhere. */
enum class RunLoopOffer
{
    inHostContext,
    inComponentHandler,
    onceAWindowIsOpen,
    none
};

/** A VST3 host built on the interfaces alone, as Ardour's is, for what JUCE's host does not offer
    a plug-in: its run loop without a window, and the edits a plug-in tells its component handler
    of, with the thread each came on. It loads the built bundle's module, creates the plug-in's
    component and edit controller, initialises them, sets its component handler before it
    connects them, and activates the component; its run loop is served by this (the message)
    thread, which is its UI thread, and process calls without audio run on an audio thread of its
    own. Message thread. */
class Vst3DirectHost
{
public:
    explicit Vst3DirectHost (RunLoopOffer offer);
    ~Vst3DirectHost();

    bool isLoaded() const noexcept { return loadError.isEmpty(); }
    const juce::String& getLoadError() const noexcept { return loadError; }

    /** Hands the component a state holding this blob, as a host restoring a session does. */
    void restorePluginState (const PluginStateBlob& blob);

    /** The blob in the state the component saves now; empty when it cannot be read. */
    std::optional<PluginStateBlob> savePluginState();

    /** The id by which the host knows a parameter of the plug-in's (in the controller's order). */
    Steinberg::Vst::ParamID getParameterId (int index) const;

    /** Keeps the host going, its run loop on this thread and a process call without audio on its
        audio thread, until the condition holds; false when it still does not after the time-out. */
    bool runUntil (const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds (10));

    /** Opens the plug-in's window inside a window of the host's, as a host shows a plug-in; with
        RunLoopOffer::onceAWindowIsOpen, the component handler offers the run loop from then on. */
    bool openWindow();

    /** The edits the plug-in told the component handler of, so far. */
    std::vector<HostEdit> getEdits() const { return componentHandler.getEdits(); }

    /** The last value of each parameter that process calls reported changed, so far. */
    std::map<Steinberg::Vst::ParamID, double> getProcessedValues() const { return processedValues; }

private:
    class HostContext;
    class Frame;
    struct Module;

    /** What kept the plug-in from loading; empty once it is loaded. */
    juce::String load();
    void unload();

    const RunLoopOffer offer;
    juce::String loadError;
    RunLoopOnMessageThread runLoop;
    RecordingComponentHandler componentHandler;
    std::unique_ptr<HostContext> hostContext;
    std::unique_ptr<Module> module;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    std::unique_ptr<juce::Component> hostWindow;
    std::unique_ptr<Frame> frame;
    Steinberg::IPlugView* view = nullptr;
    std::map<Steinberg::Vst::ParamID, double> processedValues;
    AudioThread audioThread;

    JUCE_DECLARE_NON_COPYABLE (Vst3DirectHost)
};
