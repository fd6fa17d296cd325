#pragma once

#include <chrono>
#include <functional>

// Both run this thread's message queue (the message thread's, in tests), so that calls posted
// with MessageManager::callAsync, posted messages and timer callbacks are delivered, and both
// return as soon as what the caller waits for has happened.

/** Delivers posted messages until the condition holds; false when it still does not hold after
    the time-out. The condition is checked on this (the message) thread between messages. */
bool pumpMessagesUntil (const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds (10));

/** Delivers every message already posted, and those they post in turn, until the queue is
    empty; false when it never became empty within the time-out. */
bool pumpPendingMessages (std::chrono::milliseconds timeout = std::chrono::seconds (10));
