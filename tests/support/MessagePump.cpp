#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The library's own step of its dispatch loop; the public loop needs modal loops enabled,
// which the plug-in does not want.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

[[maybe_unused]] bool isMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }
} // namespace

bool pumpMessagesUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    jassert (isMessageThread());
    const auto end = Clock::now() + timeout;

    while (!condition())
    {
        if (Clock::now() > end)
            return false;

        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

bool pumpPendingMessages (std::chrono::milliseconds timeout)
{
    jassert (isMessageThread());
    const auto end = Clock::now() + timeout;

    // Two empty polls in a row: a message that posts another one is followed through.
    for (int emptyPolls = 0; emptyPolls < 2;)
    {
        if (Clock::now() > end)
            return false;

        emptyPolls = juce::dispatchNextMessageOnSystemQueue (true) ? 0 : emptyPolls + 1;
    }

    return true;
}
