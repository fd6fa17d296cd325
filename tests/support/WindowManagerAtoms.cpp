#include "support/WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace
{
/** The connection that created the atoms, open for the life of the process. */
struct AtomsConnection
{
    AtomsConnection()
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        for (const auto* name :
             { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
               "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    Display* display;
};
} // namespace

void WindowManagerAtoms::create() { static const AtomsConnection connection; }
