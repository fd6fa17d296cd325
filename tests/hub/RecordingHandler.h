#pragma once

#include "hub/PvnCommunicationMessageHandler.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** A message handler that records every state and command it is given, with waits for tests. */
class RecordingHandler : public PvnCommunicationMessageHandler
{
public:
    struct State
    {
        int state;
        std::thread::id thread;
    };

    void handleCommands (std::vector<std::shared_ptr<ICommand>>& commands) override;
    void connectionStateChanged (const int& state) override;
    std::vector<int> getStates() const;
    std::vector<State> getStateRecords() const;
    std::vector<std::string> getCommands() const;

    bool waitForStates (size_t count, std::chrono::milliseconds timeout) const;
    bool waitForCommand (const std::string& command, std::chrono::milliseconds timeout) const;
    /** Waits until count commands starting with the prefix have been handed over in all. */
    bool waitForCommandsStartingWith (const std::string& prefix, size_t count, std::chrono::milliseconds timeout) const;

private:
    bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<State> states;
    std::vector<std::string> commands;
};
