#include "PluginWindow.h"

#include "support/MessagePump.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <cstring>
#include <unistd.h>

namespace
{
constexpr std::chrono::seconds timeout (10);
constexpr std::chrono::milliseconds menuDeafTime (300);
constexpr std::chrono::milliseconds settleTime (100);

bool haveSamePixels (const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);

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
    IgnoredXErrors (Display* displayToSync)
        : display (displayToSync),
          previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }))
    {
    }

    ~IgnoredXErrors()
    {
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
        for (const auto child : getChildren (window))
            if (const auto found = findInnermost (child, depth + 1))
                return found;

        return depth >= 2 ? window : 0;
    }

    XWindowAttributes getAttributes (Window window) const
    {
        const IgnoredXErrors ignored (display);
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
        return attributes;
    }

    bool isOfThisProcess (Window window) const
    {
        const IgnoredXErrors ignored (display);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
        XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                            &data);
        const auto isOurs =
            data != nullptr && count == 1 && *reinterpret_cast<unsigned long*> (data) == (unsigned long) getpid();

        if (data != nullptr)
            XFree (data);

        return isOurs;
    }

    /** A pop-up window that this process shows on the screen, apart from the host's window. */
    Window findPopup (Window hostWindow) const
    {
        for (const auto window : getChildren (DefaultRootWindow (display)))
        {
            const auto attributes = getAttributes (window);

            if (window != hostWindow && attributes.override_redirect && attributes.map_state == IsViewable &&
                isOfThisProcess (window))
                return window;
        }

        return 0;
    }

    void send (Window window, XEvent& event, long mask)
    {
        const IgnoredXErrors ignored (display);
        XSendEvent (display, window, True, mask, &event);
        XFlush (display);
    }

    /** An event of the pointer at a point of the window; motion, press and release share the fields. */
    XEvent makePointerEvent (int type, Window window, int x, int y) const
    {
        XEvent event {};
        auto& button = event.xbutton;
        button.type = type;
        button.send_event = True;
        button.display = display;
        button.window = window;
        button.root = DefaultRootWindow (display);
        button.time = CurrentTime;
        button.x = button.x_root = x;
        button.y = button.y_root = y;
        button.same_screen = True;
        button.button = type == MotionNotify ? 0 : Button1;
        button.state = type == ButtonRelease ? Button1Mask : 0;
        return event;
    }

    void move (Window window, int x, int y)
    {
        auto event = makePointerEvent (MotionNotify, window, x, y);
        send (window, event, PointerMotionMask);
    }

    void click (Window window, int x, int y)
    {
        for (const auto& [type, mask] : { std::pair { MotionNotify, PointerMotionMask },
                                          { ButtonPress, ButtonPressMask },
                                          { ButtonRelease, ButtonReleaseMask } })
        {
            auto event = makePointerEvent (type, window, x, y);
            send (window, event, mask);
        }
    }

    juce::Image grab (Window hostWindow, Window window, juce::Rectangle<float> relativeArea)
    {
        XSync (display, False);
        const auto attributes = getAttributes (window);
        const auto area = juce::Rectangle<float> ((float) attributes.width, (float) attributes.height)
                              .getProportion (relativeArea)
                              .getSmallestIntegerContainer();
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, window, hostWindow, area.getX(), area.getY(), &x, &y, &child);

        const auto pixmap = XCompositeNameWindowPixmap (display, hostWindow);
        auto* image = XGetImage (display, pixmap, x, y, (unsigned) area.getWidth(), (unsigned) area.getHeight(),
                                 AllPlanes, ZPixmap);
        juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        if (image != nullptr && image->bits_per_pixel == 32)
        {
            const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

            for (int row = 0; row < area.getHeight(); ++row)
            {
                const auto* source = reinterpret_cast<const juce::uint32*> (image->data + row * image->bytes_per_line);

                for (int column = 0; column < area.getWidth(); ++column)
                    reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (column, row))
                        ->setARGB (255, (juce::uint8) (source[column] >> 16), (juce::uint8) (source[column] >> 8),
                                   (juce::uint8) source[column]);
            }
        }

        if (image != nullptr)
            XDestroyImage (image);

        XFreePixmap (display, pixmap);
        return result;
    }

    Display* const display;
};

PluginWindow::PluginWindow (juce::AudioPluginInstance& instance)
    : x (std::make_unique<XConnection>()),
      editor (instance.createEditorIfNeeded())
{
    if (x->display == nullptr || editor == nullptr)
        return;

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    hostWindow = (unsigned long) editor->getPeer()->getNativeHandle();

    // Drawn off the screen, where nothing else can cover it.
    XCompositeRedirectWindow (x->display, hostWindow, CompositeRedirectAutomatic);
    XSync (x->display, False);
    editor->setVisible (true);

    pumpMessagesUntil ([this] { return (pluginWindow = x->findInnermost (hostWindow)) != 0; }, timeout);
}

PluginWindow::~PluginWindow() { editor.reset(); }

juce::Rectangle<int> PluginWindow::getHostSize() const { return editor->getLocalBounds(); }

juce::Rectangle<int> PluginWindow::getPluginWindowSize() const
{
    const auto attributes = x->getAttributes (pluginWindow);
    return { attributes.width, attributes.height };
}

bool PluginWindow::waitForSizes (juce::Rectangle<int> hostSize, juce::Rectangle<int> pluginWindowSize)
{
    return pumpMessagesUntil ([&] { return getHostSize() == hostSize && getPluginWindowSize() == pluginWindowSize; },
                              timeout);
}

void PluginWindow::setDisplayScale (float scale) { editor->setScaleFactor (scale); }

void PluginWindow::click (juce::Point<float> relativePosition)
{
    const auto size = getPluginWindowSize().toFloat();
    x->click (pluginWindow, juce::roundToInt (relativePosition.x * size.getWidth()),
              juce::roundToInt (relativePosition.y * size.getHeight()));
}

bool PluginWindow::pickFromList (juce::Rectangle<float> relativeArea, int index, int numItems)
{
    const auto before = capture (relativeArea);
    click (relativeArea.getCentre());
    Window popup = 0;

    if (!pumpMessagesUntil ([&] { return (popup = x->findPopup (hostWindow)) != 0; }, timeout))
        return false;

    // A menu takes no release in its first 250 ms, which would be the release of the click that
    // opened it: a user's click on an item comes later, in one go, the mouse moved onto the item
    // as it is pressed. (A menu that sees the mouse move on it also watches the keyboard focus,
    // which this test cannot hand the plug-in in every host.)
    const auto opened = std::chrono::steady_clock::now();
    pumpMessagesUntil ([&] { return std::chrono::steady_clock::now() > opened + menuDeafTime; }, timeout);

    const auto attributes = x->getAttributes (popup);
    x->click (popup, attributes.width / 2,
              (int) ((float) attributes.height * ((float) index + 0.5f) / (float) numItems));

    // The list takes the pick after the menu has gone, from a message of its own.
    return pumpMessagesUntil ([&] { return x->findPopup (hostWindow) != popup; }, timeout) &&
           !haveSamePixels (capture (relativeArea), before);
}

juce::Image PluginWindow::capture (juce::Rectangle<float> relativeArea)
{
    // The plug-in draws on a connection of its own, a few milliseconds after what it draws changed:
    // a picture is complete once it stayed the same while the host ran for a while.
    juce::Image previous;

    for (auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;)
    {
        const auto grabbedAt = std::chrono::steady_clock::now();
        pumpMessagesUntil ([&] { return std::chrono::steady_clock::now() > grabbedAt + settleTime; }, timeout);
        auto grabbed = x->grab (hostWindow, pluginWindow, relativeArea);

        if (haveSamePixels (previous, grabbed))
            return grabbed;

        previous = grabbed;
    }

    return {};
}
