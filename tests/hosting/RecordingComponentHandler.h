#pragma once

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

/** One call a plug-in made to tell its host of an edit, with the thread it came on. */
struct HostEdit
{
    enum class Kind
    {
        begin,
        perform,
        end
    };

    Kind kind;
    Steinberg::Vst::ParamID id;
    double value; // perform only
    std::thread::id thread;
};

/** A VST3 host's component handler that records the edits a plug-in tells it of, from whatever
    thread. It offers the host's run loop when given one, as Ardour's does once a window of the
    plug-in has been opened. The host owns it; it counts no references. */
class RecordingComponentHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    /** Offers the run loop from now on (null: none). */
    void offerRunLoop (Steinberg::Linux::IRunLoop* runLoop) noexcept { offeredRunLoop = runLoop; }

    /** The edits told so far. */
    std::vector<HostEdit> getEdits() const;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
                                               Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    void record (HostEdit::Kind kind, Steinberg::Vst::ParamID id, double value);

    std::atomic<Steinberg::Linux::IRunLoop*> offeredRunLoop { nullptr };
    mutable std::mutex lock;
    std::vector<HostEdit> edits; // guarded by lock
};
