#pragma once

/** Xvfb without a window manager lacks some atoms that JUCE's window code uses unchecked, and X
    rejects a window then ("BadAtom" on X_ChangeProperty). A program that opens windows on such a
    display, itself or through a plug-in it loads, creates them first: then it passes alone on a
    fresh display, with or without other programs beside it. */
namespace WindowManagerAtoms
{
/** Creates the atoms on the display that DISPLAY names, once per process, and keeps the connection
    open until the process ends, so that a server that resets when its last client leaves keeps
    them meanwhile. Call it before JUCE first touches the display; without a display it does
    nothing. */
void create();
} // namespace WindowManagerAtoms
