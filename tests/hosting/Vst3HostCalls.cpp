/*
 * Calls the plug-in's VST3 processor and unit info directly, through interfaces fetched from the
 * framework's hosted instance. flushParameters makes a process call with no audio whose output
 * parameter changes land in objects on the caller's stack, then folds them into a map keyed by
 * parameter id. getProgramNames walks each program list through IUnitInfo. Both fetch their
 * interface with queryComponent, which adds a reference that each caller releases when done.
 */
#include "Vst3HostCalls.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <deque>

using namespace Steinberg;

namespace
{
/** Both interfaces live on the stack of one process call: reference counts are not needed. */
template <typename Interface>
struct OnStack : public Interface
{
    // Every query is answered with no interface, so the plug-in can only use these objects through
    // the pointers it is handed.
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }

    // The counts are fixed. The objects live as long as their enclosing scope, and nothing is
    // freed when a count drops.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// Keeps a single point per parameter. Each addPoint overwrites the last, so a parameter changed
// twice in one call, to 0.2 then 0.7, reports only 0.7.
struct ValueQueue final : public OnStack<Vst::IParamValueQueue>
{
    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }

    tresult PLUGIN_API getPoint (int32, int32& offset, Vst::ParamValue& valueOut) override
    {
        offset = 0;
        valueOut = value;
        return kResultOk;
    }

    tresult PLUGIN_API addPoint (int32, Vst::ParamValue newValue, int32& index) override
    {
        value = newValue;
        index = 0;
        return kResultOk;
    }

    Vst::ParamID id = 0;
    Vst::ParamValue value = 0;
};

struct ParameterChanges final : public OnStack<Vst::IParameterChanges>
{
    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return juce::isPositiveAndBelow (index, queues.size()) ? &queues[(size_t) index] : nullptr;
    }

    // There is no lookup by id. A second call with the same id appends another queue, and the map
    // built in flushParameters then keeps the later one's value.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        index = (int32) queues.size();
        queues.emplace_back().id = id;
        return &queues.back();
    }

    // A deque rather than a vector, so the queue pointers handed out earlier stay valid while
    // later queues are appended during the same process call.
    std::deque<ValueQueue> queues;
};

/** The plug-in's component, as the framework's VST3 host holds it; null for another format. */
Vst::IComponent* getComponent (const juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        // Only a VST3 instance calls this, so any other format leaves component null.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Vst::IComponent* component = nullptr;
    } visitor;

    instance.getExtensions (visitor);
    return visitor.component;
}

/** The interface of the plug-in's component, with a reference the caller releases; null without it. */
template <typename Interface>
Interface* queryComponent (juce::AudioPluginInstance& instance)
{
    auto* component = getComponent (instance);
    Interface* found = nullptr;

    // On success queryInterface adds a reference, which the caller must release.
    if (component == nullptr || component->queryInterface (Interface::iid, (void**) &found) != kResultOk)
        return nullptr;

    return found;
}
} // namespace

std::map<juce::uint32, double> Vst3HostCalls::flushParameters (juce::AudioPluginInstance& instance)
{
    auto* processor = queryComponent<Vst::IAudioProcessor> (instance);

    if (processor == nullptr)
        return {};

    auto values = flushParameters (*processor);
    // Releases the reference queryComponent added, once the call that needed it is done.
    processor->release();
    return values;
}

std::map<juce::uint32, double> Vst3HostCalls::flushParameters (Vst::IAudioProcessor& processor)
{
    ParameterChanges changes;
    // Zero-initialised data means zero samples, no buses and no input changes, so the call carries
    // no audio. Only the output changes pointer is set.
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.outputParameterChanges = &changes;
    // The result of process is not checked. A call that reports nothing leaves changes empty, and
    // the returned map empty.
    processor.process (data);

    std::map<juce::uint32, double> values;

    for (const auto& queue : changes.queues)
        values[queue.id] = queue.value;

    return values;
}

juce::StringArray Vst3HostCalls::getProgramNames (juce::AudioPluginInstance& instance)
{
    auto* units = queryComponent<Vst::IUnitInfo> (instance);
    juce::StringArray names;

    if (units == nullptr)
        return names;

    // A list whose info cannot be read is skipped, and the others still contribute. Names come out
    // in list order, then program order.
    for (int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Vst::ProgramListInfo info {};

        if (units->getProgramListInfo (list, info) != kResultOk)
            continue;

        for (int32 program = 0; program < info.programCount; ++program)
        {
            Vst::String128 name {};

            // String128 holds UTF-16. A program whose name fails to read is left out rather than
            // added empty.
            if (units->getProgramName (info.id, program, name) == kResultOk)
                names.add (juce::String (
                    juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
        }
    }

    units->release();
    return names;
}
