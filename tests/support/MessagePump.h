#pragma once

#include <chrono>
#include <functional>

/** Runs the message thread's queue (this thread's, in tests) for the given time, so that
    calls posted with MessageManager::callAsync or posted messages are delivered. Prefer the
    two functions below: they stop as soon as what the test waits for has happened. */
void pumpMessages (int milliseconds);

/** Delivers posted messages until the condition holds; false when it still does not hold after
    the time-out. The condition is checked on this (the message) thread between messages. */
bool pumpMessagesUntil (const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds (10));

/** Delivers every message already posted, and those they post in turn, until the queue is
    empty; false when it never became empty within the time-out. */
bool pumpPendingMessages (std::chrono::milliseconds timeout = std::chrono::seconds (10));
