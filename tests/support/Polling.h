#pragma once

#include <chrono>
#include <functional>

/** Checks the condition every few milliseconds until it holds or the time-out has passed, and
    says whether it held. For what no event of the test tells of: another process, or a state
    spread over many objects. */
bool pollUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);
