/*
 * Records each beginEdit, performEdit and endEdit a plug-in sends, with its thread, in a list
 * guarded by a mutex. Queries are answered for the handler interface and, once one is offered, for
 * the run loop.
 */
#include "RecordingComponentHandler.h"

using namespace Steinberg;

std::vector<HostEdit> RecordingComponentHandler::getEdits() const
{
    const std::lock_guard<std::mutex> guard (lock);
    // Returns a copy, so the caller can read it while the plug-in goes on recording from other
    // threads.
    return edits;
}

void RecordingComponentHandler::record (HostEdit::Kind kind, Vst::ParamID id, double value)
{
    const std::lock_guard<std::mutex> guard (lock);
    // The thread id lets tests see which thread the plug-in reported an edit on.
    edits.push_back ({ kind, id, value, std::this_thread::get_id() });
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit (Vst::ParamID id)
{
    record (HostEdit::Kind::begin, id, 0.0);
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    record (HostEdit::Kind::perform, id, valueNormalized);
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::endEdit (Vst::ParamID id)
{
    record (HostEdit::Kind::end, id, 0.0);
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::restartComponent (int32) { return kResultOk; }

tresult PLUGIN_API RecordingComponentHandler::queryInterface (const TUID iid, void** object)
{
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid))
    {
        *object = static_cast<Vst::IComponentHandler*> (this);
        return kResultOk;
    }

    // The pointer is loaded once. While it is null, no run loop has been offered and the query
    // falls through to kNoInterface.
    if (auto* runLoop = offeredRunLoop.load();
        runLoop != nullptr && FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
    {
        *object = runLoop;
        return kResultOk;
    }

    *object = nullptr;
    return kNoInterface;
}
