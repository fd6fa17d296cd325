/*
 * Records, under one mutex, each connection state and each command batch the communicator hands
 * over, the commands as text lines from describeCommands, and lets test threads block until enough
 * have arrived. Each recording call notifies the condition variable that every wait sleeps on.
 */
#include "RecordingHandler.h"

#include "CommandText.h"

#include <algorithm>

void RecordingHandler::handleCommands (std::vector<std::shared_ptr<ICommand>>& batch)
{
    // The batch is described before locking, so the lock covers only the append.
    const auto lines = describeCommands (batch);
    const std::lock_guard<std::mutex> guard (lock);
    commands.insert (commands.end(), lines.begin(), lines.end());
    changed.notify_all();
}

void RecordingHandler::connectionStateChanged (const int& state)
{
    const std::lock_guard<std::mutex> guard (lock);
    // The calling thread's id is kept so that tests can check which thread delivered a state.
    states.push_back ({ state, std::this_thread::get_id() });
    changed.notify_all();
}

std::vector<int> RecordingHandler::getStates() const
{
    std::vector<int> values;

    for (const auto& record : getStateRecords())
        values.push_back (record.state);

    return values;
}

std::vector<RecordingHandler::State> RecordingHandler::getStateRecords() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return states;
}

std::vector<std::string> RecordingHandler::getCommands() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return commands;
}

bool RecordingHandler::waitForStates (size_t count, std::chrono::milliseconds timeout) const
{
    return waitUntil ([&] { return states.size() >= count; }, timeout);
}

bool RecordingHandler::waitForCommand (const std::string& command, std::chrono::milliseconds timeout) const
{
    // Looks at every command recorded so far, not just those after an earlier wait.
    return waitUntil ([&] { return std::find (commands.begin(), commands.end(), command) != commands.end(); }, timeout);
}

bool RecordingHandler::waitForCommandsStartingWith (const std::string& prefix, size_t count,
                                                    std::chrono::milliseconds timeout) const
{
    return waitUntil (
        [&]
        {
            return size_t (std::count_if (commands.begin(), commands.end(),
                                          [&] (const std::string& command)
                                          { return command.compare (0, prefix.size(), prefix) == 0; })) >= count;
        },
        timeout);
}

bool RecordingHandler::waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard (lock);
    return changed.wait_for (guard, timeout, condition);
}
