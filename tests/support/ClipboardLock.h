#pragma once

/** Holds the system clipboard of this X display for one test while it lives. CTest runs tests side
    by side on one virtual display, and a test process that puts text on the clipboard and ends
    leaves it empty for any other: tests that copy and paste hold this lock, which is a file lock
    that every process on the display shares. */
class ClipboardLock
{
public:
    ClipboardLock();
    ~ClipboardLock();

    ClipboardLock (const ClipboardLock&) = delete;
    ClipboardLock& operator= (const ClipboardLock&) = delete;

private:
    int descriptor = -1;
};
