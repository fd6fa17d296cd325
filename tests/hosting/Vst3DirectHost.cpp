/*
 * Hosts the VST3 bundle through its own module calls rather than JUCE's VST3 wrapper. It dlopens
 * the module, calls its entry point, makes the audio effect's component and its controller from
 * the factory, connects the two and starts processing at 48 kHz with 512-sample blocks. The run
 * loop is offered in the host context, in the component handler from the start, or in the handler
 * once a window opens; HostContext and Frame answer queries with it. unload undoes load step by
 * step, each step behind a null check. runUntil drives the message loop and on each turn gives
 * audioThread a parameter flush.
 */
#include "Vst3DirectHost.h"

#include "Vst3HostCalls.h"
#include "Vst3ModuleInfo.h"
#include "support/MessagePump.h"

#include <dlfcn.h>

using namespace Steinberg;

namespace
{
/** The interface an object offers, with a reference for the caller; null when it offers none. */
template <typename Interface>
Interface* queryFrom (FUnknown* object, const TUID iid)
{
    void* found = nullptr;
    // Only a query that returns kResultOk yields a pointer; any other result gives null.
    return object != nullptr && object->queryInterface (iid, &found) == kResultOk ? static_cast<Interface*> (found)
                                                                                  : nullptr;
}

template <typename Interface>
void release (Interface*& object)
{
    // Also sets the pointer to null, so a second call releases nothing.
    if (object != nullptr)
        object->release();

    object = nullptr;
}

/** What both the host context and a window's frame answer: themselves, and the run loop where offered. */
tresult answer (const TUID iid, void** object, FUnknown* self, const TUID ownIid, Linux::IRunLoop* runLoop)
{
    // Answers with self for FUnknown or the object's own interface, and with the run loop only
    // when one is offered. No reference is added, as neither object counts any.
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, ownIid))
        *object = self;
    else if (runLoop != nullptr && FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        *object = runLoop;
    else
        *object = nullptr;

    return *object != nullptr ? kResultOk : kNoInterface;
}
} // namespace

/** What the host hands the plug-in as its context; messages are not offered, as the plug-in's
    component and controller are connected directly. */
class Vst3DirectHost::HostContext final : public Vst::IHostApplication
{
public:
    explicit HostContext (Linux::IRunLoop* offeredRunLoop)
        : runLoop (offeredRunLoop)
    {
    }

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const std::u16string text (u"Kolvar test host");
        // Copies the terminating zero as well; the text is far shorter than String128's 128 units.
        std::copy (text.c_str(), text.c_str() + text.size() + 1, name);
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        return answer (iid, object, this, Vst::IHostApplication::iid, runLoop);
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Linux::IRunLoop* const runLoop;
};

/** The frame of a window of the host's in which the plug-in's view sits; it offers the run loop,
    as every Linux host's frame must. */
class Vst3DirectHost::Frame final : public IPlugFrame
{
public:
    explicit Frame (Linux::IRunLoop& loop)
        : runLoop (loop)
    {
    }

    // Grants every resize at once by handing the requested size straight back to the view.
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override { return view->onSize (newSize); }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        return answer (iid, object, this, IPlugFrame::iid, &runLoop);
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Linux::IRunLoop& runLoop;
};

struct Vst3DirectHost::Module
{
    ~Module()
    {
        // The factory is released before ModuleExit, and the library is closed last, so none of
        // the module's code runs after dlclose.
        release (factory);

        if (exit != nullptr)
            exit();

        if (library != nullptr)
            dlclose (library);
    }

    void* library = nullptr;
    bool (*exit)() = nullptr;
    IPluginFactory* factory = nullptr;
};

//==============================================================================
Vst3DirectHost::Vst3DirectHost (RunLoopOffer offerToMake)
    : offer (offerToMake),
      hostContext (std::make_unique<HostContext> (offer == RunLoopOffer::inHostContext ? &runLoop : nullptr))
{
    // With inComponentHandler the handler gets the loop now; with onceAWindowIsOpen it waits until
    // openWindow.
    if (offer == RunLoopOffer::inComponentHandler)
        componentHandler.offerRunLoop (&runLoop);

    loadError = load();

    // A failed load is undone at once and loadError keeps the reason.
    if (loadError.isNotEmpty())
        unload();
}

Vst3DirectHost::~Vst3DirectHost() { unload(); }

juce::String Vst3DirectHost::load()
{
    module = std::make_unique<Module>();
    module->library =
        dlopen (Vst3ModuleInfo::findBinary (juce::File (KOLVAR_VST3_BUNDLE)).getFullPathName().toRawUTF8(),
                RTLD_NOW | RTLD_LOCAL);
    const auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (module->library, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (module->library, "GetPluginFactory"));

    // ModuleEntry must return true; ModuleExit may be missing, and exit then stays null.
    if (module->library == nullptr || entry == nullptr || getFactory == nullptr || !entry (module->library))
        return "the module cannot be opened";

    module->exit = reinterpret_cast<bool (*)()> (dlsym (module->library, "ModuleExit"));
    module->factory = getFactory();
    PClassInfo effect {};

    // Stops at the first class whose category is the audio effect class.
    for (int32 index = 0; module->factory != nullptr && index < module->factory->countClasses(); ++index)
        if (module->factory->getClassInfo (index, &effect) == kResultOk &&
            std::strcmp (effect.category, kVstAudioEffectClass) == 0)
            break;

    TUID controllerId {};

    // Each step runs only if the one before it succeeded; objects already made are left for unload
    // to terminate and release.
    if (module->factory == nullptr ||
        module->factory->createInstance (effect.cid, Vst::IComponent_iid, (void**) &component) != kResultOk ||
        component->initialize (hostContext.get()) != kResultOk ||
        component->getControllerClassId (controllerId) != kResultOk ||
        module->factory->createInstance (controllerId, Vst::IEditController_iid, (void**) &controller) != kResultOk ||
        controller->initialize (hostContext.get()) != kResultOk)
        return "the component and its controller cannot be made";

    // The handler first, then the connection, as Ardour does.
    controller->setComponentHandler (&componentHandler);
    componentConnection = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    controllerConnection = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
    processor = queryFrom<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid);

    if (componentConnection == nullptr || controllerConnection == nullptr || processor == nullptr)
        return "the component and its controller cannot be connected";

    // Connects both ways, so each side can send messages to the other.
    componentConnection->connect (controllerConnection);
    controllerConnection->connect (componentConnection);

    // Realtime mode, 32-bit float samples, at most 512 samples a block, 48 kHz.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
    processor->setupProcessing (setup);
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    // The buses are activated before the component, and processing starts last.
    component->setActive (true);
    processor->setProcessing (true);
    return {};
}

void Vst3DirectHost::unload()
{
    if (view != nullptr)
    {
        // The view is detached and loses its frame before the host window it sits in is destroyed.
        view->removed();
        view->setFrame (nullptr);
        release (view);
    }

    hostWindow.reset();

    // Processing stops and the component is deactivated before the two are disconnected and
    // terminated.
    if (processor != nullptr)
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    if (controller != nullptr)
    {
        controller->setComponentHandler (nullptr);
        controller->terminate();
    }

    if (component != nullptr)
        component->terminate();

    for (auto* connection : { &componentConnection, &controllerConnection })
        release (*connection);

    release (processor);
    release (controller);
    release (component);
    // The module goes last, after every object made from its factory has been released.
    module.reset();
}

//==============================================================================
void Vst3DirectHost::restorePluginState (const PluginStateBlob& blob)
{
    auto bytes = blob.write();
    MemoryStream stream (bytes.getData(), (TSize) bytes.getSize());
    // The same bytes go to the component and then, rewound to the start, to the controller, so
    // both halves load the same state.
    component->setState (&stream);
    stream.seek (0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&stream);
}

std::optional<PluginStateBlob> Vst3DirectHost::savePluginState()
{
    MemoryStream stream;

    // A failed save yields nothing; bytes that do not start with a parameter tree also yield
    // nothing, through read.
    if (component->getState (&stream) != kResultOk)
        return std::nullopt;

    return PluginStateBlob::read (juce::MemoryBlock (stream.getData(), (size_t) stream.getSize()));
}

Vst::ParamID Vst3DirectHost::getParameterId (int index) const
{
    Vst::ParameterInfo info {};
    // If the call fails, info stays zeroed and the id comes back as 0.
    controller->getParameterInfo (index, info);
    return info.id;
}

bool Vst3DirectHost::runUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return pumpMessagesUntil (
        [&]
        {
            audioThread.run (
                [this]
                {
                    // Each turn keeps, in processedValues, the last value the processor reported
                    // for each parameter id.
                    for (const auto& [id, value] : Vst3HostCalls::flushParameters (*processor))
                        processedValues[id] = value;
                });

            // The condition is checked after the flush, so it sees this turn's values.
            return condition();
        },
        timeout);
}

bool Vst3DirectHost::openWindow()
{
    // Without an editor view, no frame or window is made.
    view = controller->createView (Vst::ViewType::kEditor);

    if (view == nullptr)
        return false;

    frame = std::make_unique<Frame> (runLoop);
    view->setFrame (frame.get());

    // Ardour offers its run loop once it has made a window for the view, before attaching it.
    if (offer == RunLoopOffer::onceAWindowIsOpen)
        componentHandler.offerRunLoop (&runLoop);

    ViewRect size {};
    view->getSize (&size);
    hostWindow = std::make_unique<juce::Component>();
    // At least 1×1, so a view that reports a zero size still gets a window.
    hostWindow->setSize (juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()));
    hostWindow->addToDesktop (0);
    hostWindow->setVisible (true);
    // Succeeds only if the view attaches to this window's handle as an X11 embedded window and
    // returns kResultTrue.
    return view->attached (hostWindow->getWindowHandle(), kPlatformTypeX11EmbedWindowID) == kResultTrue;
}
