/*
 * Runs the value tip as a child of the editor that hears the mouse events of the editor and all
 * its children. A press on a PvnIdControl arms the tip. Press, drag and wheel events then read the
 * tooltip of the component under the main mouse source and show it below that component. Release
 * hides the tip and disarms it. showTip places the box inside the parent through the look and
 * feel's getTooltipBounds, and the showingTip flag makes hideTip do nothing while a placement is
 * under way.
 */
#include "controls/PvnTooltipWindow.h"

namespace
{
juce::Component* componentUnderMouse()
{
    // Asks the main mouse source rather than the event, since the events arrive from whichever
    // child was pressed.
    return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
}

juce::String tipOf (juce::Component* component)
{
    // Components that are not tooltip clients, or are blocked by a modal component, give empty
    // text, so no tip is shown for them.
    if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
        if (!component->isCurrentlyBlockedByAnotherModalComponent())
            return client->getTooltip();

    return {};
}

/** The middle of the component's bottom edge, in its parent's coordinates. */
juce::Point<int> pointBelow (const juce::Component& component)
{
    const auto bounds = component.getBounds();
    // Bounds at (10, 20) of size 40 x 30 give the point (30, 50).
    return { bounds.getX() + bounds.getWidth() / 2, bounds.getBottom() };
}
} // namespace

PvnTooltipWindow::PvnTooltipWindow (juce::Component* parent)
    : juce::Component ("tooltip")
{
    // Always on top keeps the box in front of its sibling controls.
    setAlwaysOnTop (true);
    setOpaque (true);
    setAccessible (false);

    // Without a parent the window is never attached and never receives mouse events.
    if (parent == nullptr)
        return;

    parent->addChildComponent (this);

    // The parent's events and those of everything in it: a listener of the whole desktop would
    // have the library look for the mouse ten times a second, whether it moves or not.
    if (juce::Desktop::getInstance().getMainMouseSource().canHover())
        parent->addMouseListener (this, true);
}

PvnTooltipWindow::~PvnTooltipWindow()
{
    hideTip();

    // The listener is removed only from a parent the window still has.
    if (auto* parent = getParentComponent())
        parent->removeMouseListener (this);
}

void PvnTooltipWindow::showTip (juce::Point<int> point, const juce::String& text)
{
    // A call made while a placement is under way returns at once, and the guard also makes hideTip
    // ignore calls until setBounds, setVisible and toFront are done.
    if (showingTip)
        return;

    const juce::ScopedValueSetter<bool> guard (showingTip, true);

    // A repaint is requested only when the text changes.
    if (text != tipText)
    {
        tipText = text;
        repaint();
    }

    const auto* parent = getParentComponent();
    // Without a parent, an empty area is passed to the look and feel.
    const auto parentArea = parent != nullptr ? parent->getLocalBounds() : juce::Rectangle<int>();

    setBounds (getLookAndFeel().getTooltipBounds (text, point, parentArea));
    setVisible (true);
    toFront (false);
}

void PvnTooltipWindow::hideTip()
{
    // Does nothing for an already hidden box or during showTip.
    if (!isVisible() || showingTip)
        return;

    tipText.clear();

    // Drops a desktop peer if one exists before hiding the box.
    if (isOnDesktop())
        removeFromDesktop();

    setVisible (false);
}

void PvnTooltipWindow::paint (juce::Graphics& g) { getLookAndFeel().drawTooltip (g, tipText, getWidth(), getHeight()); }

void PvnTooltipWindow::mouseDown (const juce::MouseEvent&)
{
    // Only a press on a PvnIdControl arms the tip; for any other component the cast gives null and
    // nothing is shown.
    pressedControl = dynamic_cast<PvnIdControl*> (componentUnderMouse());
    showTipOfComponentUnderMouse();
}

void PvnTooltipWindow::mouseDrag (const juce::MouseEvent&) { showTipOfComponentUnderMouse(); }

void PvnTooltipWindow::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    showTipOfComponentUnderMouse();
}

void PvnTooltipWindow::mouseUp (const juce::MouseEvent&)
{
    // A release after an unarmed press leaves the tip as it is.
    if (pressedControl == nullptr)
        return;

    hideTip();
    pressedControl = nullptr;
}

void PvnTooltipWindow::showTipOfComponentUnderMouse()
{
    // Drags and wheel moves show nothing unless a control press has armed the tip.
    if (pressedControl == nullptr)
        return;

    auto* component = componentUnderMouse();
    const auto tip = tipOf (component);

    // Components with empty tooltip text leave any current tip in place.
    if (component != nullptr && tip.isNotEmpty())
        showTip (pointBelow (*component), tip);
}

std::unique_ptr<juce::AccessibilityHandler> PvnTooltipWindow::createAccessibilityHandler()
{
    // Reports the box to assistive technologies in the tooltip role.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::tooltip);
}
