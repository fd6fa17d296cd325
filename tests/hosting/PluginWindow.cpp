/*
 * Opens an instance's editor as a desktop window, finds the plug-in's X window nested inside it,
 * and drives that window over a private Xlib connection. Pointer and key events are sent straight
 * to the plug-in's window with XSendEvent, and pictures are read from the composite pixmap of the
 * host window. The constructor must find the plug-in's window before click, pressArrowKeys,
 * capture or the size queries can be of use, since all of them target pluginWindow. IgnoredXErrors
 * wraps each X call whose window may vanish, and capture grabs repeatedly until two grabs in a row
 * match.
 */
#include "PluginWindow.h"

#include "support/MessagePump.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/keysym.h>

#include <cstring>

namespace
{
// Bounds the wait for the plug-in's window in the constructor, the wait in waitForSizes, and the
// retries in capture.
constexpr std::chrono::seconds timeout (10);
// How long the host's message loop runs before each grab in capture, which gives the plug-in time
// to redraw.
constexpr std::chrono::milliseconds settleTime (100);

bool haveSamePixels (const juce::Image& a, const juce::Image& b)
{
    // Invalid or differently sized images never match, so the first pass of capture, with an empty
    // previous image, always grabs again.
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);

    // Rows are compared one at a time, and only width times pixel stride bytes of each, so any
    // padding at the end of a line is ignored.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (pixelsA.getLinePointer (y), pixelsB.getLinePointer (y),
                         (size_t) (a.getWidth() * pixelsA.pixelStride)) != 0)
            return false;

    return true;
}

/** While it lives, X errors are ignored rather than ending the process: windows of the plug-in
    that the test looks at may go away at any time. */
struct IgnoredXErrors
{
    // The handler installed here returns 0, so each error is dropped; the former handler is kept
    // so it can be restored.
    IgnoredXErrors (Display* displayToSync)
        : display (displayToSync),
          previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }))
    {
    }

    ~IgnoredXErrors()
    {
        // Syncing first makes errors from requests still in flight arrive while they are still
        // ignored, before the former handler returns.
        XSync (display, False);
        XSetErrorHandler (previous);
    }

    Display* display;
    XErrorHandler previous;
};
} // namespace

/** A connection of the test's own to the X server, apart from those of the host and the plug-in. */
struct PluginWindow::XConnection
{
    // Opens the display named by the environment; this is null when there is none, and the
    // PluginWindow constructor then stops early.
    XConnection()
        : display (XOpenDisplay (nullptr))
    {
    }

    ~XConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    std::vector<Window> getChildren (Window window) const
    {
        const IgnoredXErrors ignored (display);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;

        // XQueryTree returns zero when it fails, for instance for a window that has already gone;
        // the result is then empty.
        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
            result.assign (children, children + count);

        if (children != nullptr)
            XFree (children);

        return result;
    }

    /** The plug-in's window: the innermost of the windows inside the host's, as the plug-in puts
        its own into the one the host gives it; 0 while there is none. */
    Window findInnermost (Window window, int depth = 0) const
    {
        // Depth first: a leaf at least two levels below the start is returned. For example, host →
        // child → grandchild returns the grandchild, while a leaf directly under the host gives 0
        // and the search moves on to the next child.
        for (const auto child : getChildren (window))
            if (const auto found = findInnermost (child, depth + 1))
                return found;

        return depth >= 2 ? window : 0;
    }

    XWindowAttributes getAttributes (Window window) const
    {
        const IgnoredXErrors ignored (display);
        // Zeroed first, so a failed query for a vanished window reports a size of 0×0.
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
        return attributes;
    }

    void send (Window window, XEvent& event, long mask)
    {
        const IgnoredXErrors ignored (display);
        // With propagate False, the event goes only to the window given and to clients that
        // selected the mask on it.
        XSendEvent (display, window, False, mask, &event);
        XFlush (display);
    }

    /** An event of the pointer at a point of the window; motion, press and release share the fields. */
    XEvent makePointerEvent (int type, Window window, int x, int y, unsigned int button) const
    {
        XEvent event {};
        auto& fields = event.xbutton;
        fields.type = type;
        fields.send_event = True;
        fields.display = display;
        fields.window = window;
        fields.root = DefaultRootWindow (display);
        fields.time = CurrentTime;
        fields.x = fields.x_root = x;
        fields.y = fields.y_root = y;
        fields.same_screen = True;
        // A motion event carries no button.
        event.xbutton.button = type == MotionNotify ? 0 : button;
        // Only the release carries the button in its state, since the button is down at that
        // moment; Button3 gives Button1Mask << 2, which is Button3Mask.
        event.xbutton.state = type == ButtonRelease ? (Button1Mask << (button - Button1)) : 0;
        return event;
    }

    void click (Window window, int x, int y, unsigned int button)
    {
        // Motion comes first so the plug-in sees the pointer at the point before the press. Each
        // event is sent with the mask for its own type.
        for (const auto& [type, mask] : { std::pair { MotionNotify, PointerMotionMask },
                                          { ButtonPress, ButtonPressMask },
                                          { ButtonRelease, ButtonReleaseMask } })
        {
            auto event = makePointerEvent (type, window, x, y, button);
            send (window, event, mask);
        }
    }

    void pressKey (Window window, KeySym symbol)
    {
        for (const auto& [type, mask] : { std::pair { KeyPress, KeyPressMask }, { KeyRelease, KeyReleaseMask } })
        {
            XEvent event {};
            event.xkey.type = type;
            event.xkey.send_event = True;
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow (display);
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            // The keycode comes from this connection's keyboard mapping; the state is left at 0,
            // so no modifiers are held.
            event.xkey.keycode = XKeysymToKeycode (display, symbol);
            send (window, event, mask);
        }
    }

    juce::Image grab (Window hostWindow, Window window, juce::Rectangle<float> relativeArea)
    {
        // Syncing first makes the size and the pixmap reflect every request already made.
        XSync (display, False);
        const auto attributes = getAttributes (window);
        // The area is given as fractions of the window's size: a 400×300 window with relativeArea
        // (0.5, 0, 0.5, 1) gives x 200, width 200 and height 300. Rounding outward keeps partly
        // covered pixels.
        const auto area = juce::Rectangle<float> ((float) attributes.width, (float) attributes.height)
                              .getProportion (relativeArea)
                              .getSmallestIntegerContainer();
        int x = 0, y = 0;
        Window child = 0;
        // The pixmap belongs to the host window, so the area is translated into that window's
        // coordinates.
        XTranslateCoordinates (display, window, hostWindow, area.getX(), area.getY(), &x, &y, &child);

        // Names the off-screen storage of the host window that the constructor redirected; it
        // holds the plug-in's drawing whatever covers it.
        const auto pixmap = XCompositeNameWindowPixmap (display, hostWindow);
        auto* image = XGetImage (display, pixmap, x, y, (unsigned) area.getWidth(), (unsigned) area.getHeight(),
                                 AllPlanes, ZPixmap);
        juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        // Only 32-bit pixels are converted; other depths leave the result unfilled.
        if (image != nullptr && image->bits_per_pixel == 32)
        {
            const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

            for (int row = 0; row < area.getHeight(); ++row)
            {
                const auto* source = reinterpret_cast<const juce::uint32*> (image->data + row * image->bytes_per_line);

                // Bits 16–23, 8–15 and 0–7 of each pixel are taken as red, green and blue, and
                // alpha is set to opaque.
                for (int column = 0; column < area.getWidth(); ++column)
                    reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (column, row))
                        ->setARGB (255, (juce::uint8) (source[column] >> 16), (juce::uint8) (source[column] >> 8),
                                   (juce::uint8) source[column]);
            }
        }

        if (image != nullptr)
            XDestroyImage (image);

        // A new pixmap is named for each grab and freed here.
        XFreePixmap (display, pixmap);
        return result;
    }

    Display* const display;
};

PluginWindow::PluginWindow (juce::AudioPluginInstance& instance)
    : x (std::make_unique<XConnection>()),
      editor (instance.createEditorIfNeeded())
{
    // Without a display or an editor, pluginWindow stays 0 and isOpen reports false.
    if (x->display == nullptr || editor == nullptr)
        return;

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    // The peer exists only after addToDesktop; its native handle is the X window of the host's
    // component.
    hostWindow = (unsigned long) editor->getPeer()->getNativeHandle();

    // Drawn off the screen, where nothing else can cover it.
    XCompositeRedirectWindow (x->display, hostWindow, CompositeRedirectAutomatic);
    // Syncing sends the redirect to the server before setVisible maps the window.
    XSync (x->display, False);
    editor->setVisible (true);

    // The plug-in puts its window in place on its own time, so the message loop runs until a
    // window appears at least two levels deep, or until the timeout.
    pumpMessagesUntil ([this] { return (pluginWindow = x->findInnermost (hostWindow)) != 0; }, timeout);
}

PluginWindow::~PluginWindow()
{
    // JUCE's host posts work on its window for each change of the plug-in's window, which must run
    // while the window is there.
    pumpPendingMessages();
    // The editor is destroyed here, before the X connection, which is declared first and so
    // destroyed last.
    editor.reset();
}

juce::Rectangle<int> PluginWindow::getHostSize() const { return editor->getLocalBounds(); }

juce::Rectangle<int> PluginWindow::getPluginWindowSize() const
{
    const auto attributes = x->getAttributes (pluginWindow);
    return { attributes.width, attributes.height };
}

bool PluginWindow::waitForSizes (juce::Rectangle<int> hostSize, juce::Rectangle<int> pluginWindowSize)
{
    // Both sizes must match at the same time; pending messages then run once more, and their
    // result counts as well.
    return pumpMessagesUntil ([&] { return getHostSize() == hostSize && getPluginWindowSize() == pluginWindowSize; },
                              timeout) &&
           pumpPendingMessages();
}

juce::Rectangle<int> PluginWindow::getAreaOnDisplay() const
{
    // Where the plug-in's window lies on the screen, inside the windows that hold it.
    int left = 0, top = 0;
    Window child = 0;
    // The window's top-left corner in root coordinates.
    XTranslateCoordinates (x->display, pluginWindow, DefaultRootWindow (x->display), 0, 0, &left, &top, &child);
    const auto onScreen = getPluginWindowSize() + juce::Point<int> (left, top);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (onScreen);

    // With no display under the window, the whole window counts as shown.
    if (display == nullptr)
        return getPluginWindowSize();

    // For example, a 300×200 window at (1800, 100) on a display whose user area ends at x 1920
    // gives (0, 0, 120, 200).
    return display->userArea.getIntersection (onScreen) - onScreen.getPosition();
}

void PluginWindow::setDisplayScale (float scale) { editor->setScaleFactor (scale); }

void PluginWindow::click (juce::Point<float> relativePosition, MouseButton button)
{
    const auto size = getPluginWindowSize().toFloat();
    // Fractions become pixels of the current size: (0.5, 0.25) on a 400×300 window is (200, 75).
    // The secondary button is sent as Button3.
    x->click (pluginWindow, juce::roundToInt (relativePosition.x * size.getWidth()),
              juce::roundToInt (relativePosition.y * size.getHeight()),
              button == MouseButton::primary ? Button1 : Button3);
}

void PluginWindow::pressArrowKeys (int count)
{
    // A count of 0 sends nothing; -3 sends Up three times.
    for (int i = 0; i < std::abs (count); ++i)
        x->pressKey (pluginWindow, count > 0 ? XK_Down : XK_Up);
}

juce::Image PluginWindow::capture (juce::Rectangle<float> relativeArea)
{
    // The plug-in draws on a connection of its own, a few milliseconds after what it draws changed:
    // a picture is complete once it stayed the same while the host ran for a while.
    juce::Image previous;

    for (auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;)
    {
        const auto grabbedAt = std::chrono::steady_clock::now();
        // Lets the host's message loop run for settleTime before each grab.
        pumpMessagesUntil ([&] { return std::chrono::steady_clock::now() > grabbedAt + settleTime; }, timeout);
        auto grabbed = x->grab (hostWindow, pluginWindow, relativeArea);

        // Two grabs in a row that match end the wait.
        if (haveSamePixels (previous, grabbed))
            return grabbed;

        previous = grabbed;
    }

    // Returns an empty image when the picture kept changing for the whole timeout.
    return {};
}
