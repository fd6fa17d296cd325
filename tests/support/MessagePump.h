#pragma once

/** Runs the message thread's queue (this thread's, in tests) for the given time, so that
    calls posted with MessageManager::callAsync or posted messages are delivered. */
void pumpMessages (int milliseconds);
