/*
 * Listener callbacks keep each parameter's shown value and record the changes of parameters with
 * an open gesture into one step. When the last open gesture ends, that step is pushed for undo and
 * the redo steps are cleared. undo and redo move the top step between the stacks and replay it on
 * a fresh thread. That thread's id is stored so that its changes are not recorded. One mutex
 * guards all state and is released while values are set, because setting calls back into the
 * listener.
 */
#include "support/UndoHost.h"

UndoHost::UndoHost (juce::AudioProcessor& processorToUse)
    : processor (processorToUse)
{
    for (auto* parameter : processor.getParameters())
    {
        // Starting values, so that a parameter's first recorded change has a before value even if
        // no change was reported yet.
        shown.push_back (parameter->getValue());
        inGesture.push_back (false);
    }

    processor.addListener (this);
}

UndoHost::~UndoHost() { processor.removeListener (this); }

size_t UndoHost::getNumUndoSteps() const
{
    const std::lock_guard<std::mutex> held (lock);
    return undoSteps.size();
}

size_t UndoHost::getNumRedoSteps() const
{
    const std::lock_guard<std::mutex> held (lock);
    return redoSteps.size();
}

bool UndoHost::undo() { return move (undoSteps, redoSteps, true); }

std::vector<std::pair<int, float>> UndoHost::getNextValues (bool undoing) const
{
    const std::lock_guard<std::mutex> held (lock);
    const auto& steps = undoing ? undoSteps : redoSteps;
    std::vector<std::pair<int, float>> values;

    if (!steps.empty())
        for (const auto& [index, change] : steps.back())
            values.emplace_back (index, undoing ? change.before : change.after);

    return values;
}

bool UndoHost::redo() { return move (redoSteps, undoSteps, false); }

bool UndoHost::move (std::vector<Step>& from, std::vector<Step>& to, bool backwards)
{
    Step step;
    {
        const std::lock_guard<std::mutex> held (lock);

        if (from.empty())
            return false;

        // The step moves under the lock, which is then released so that the listener callbacks
        // triggered by setting can take it.
        step = from.back();
        from.pop_back();
        to.push_back (step);
    }

    // Captures step by reference, which holds because join waits before step goes out of scope.
    std::thread host (
        [&]
        {
            {
                const std::lock_guard<std::mutex> held (lock);
                settingThread = std::this_thread::get_id();
            }

            const auto parameters = processor.getParameters();

            // Values are set in ascending index order, the map's order, which getNextValues
            // reports too.
            for (const auto& [index, change] : step)
                parameters[index]->setValueNotifyingHost (backwards ? change.before : change.after);

            const std::lock_guard<std::mutex> held (lock);
            settingThread = {};
        });

    host.join();
    return true;
}

void UndoHost::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    const std::lock_guard<std::mutex> held (lock);

    if ((size_t) index >= shown.size())
        return;

    // Changes from the replay thread update shown but are never recorded, even inside an open
    // gesture.
    if (inGesture[(size_t) index] && std::this_thread::get_id() != settingThread)
    {
        // The first change of a parameter in a step keeps the value before it.
        const auto [change, first] = recording.try_emplace (index, Change { shown[(size_t) index], newValue });

        // With 0.2 shown and changes to 0.3 then 0.5 within one step, the change ends as before
        // 0.2, after 0.5.
        if (!first)
            change->second.after = newValue;
    }

    shown[(size_t) index] = newValue;
}

void UndoHost::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    const std::lock_guard<std::mutex> held (lock);

    // A repeated begin on an open gesture is ignored, so numOpenGestures counts parameters, not
    // begins.
    if ((size_t) index >= inGesture.size() || inGesture[(size_t) index])
        return;

    inGesture[(size_t) index] = true;
    ++numOpenGestures;
}

void UndoHost::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    const std::lock_guard<std::mutex> held (lock);

    if ((size_t) index >= inGesture.size() || !inGesture[(size_t) index])
        return;

    inGesture[(size_t) index] = false;

    // A step closes only when no gesture is left open; a group that changed nothing inside its
    // gestures leaves no step and keeps the redo steps.
    if (--numOpenGestures > 0 || recording.empty())
        return;

    undoSteps.push_back (std::exchange (recording, {}));
    redoSteps.clear();
}
