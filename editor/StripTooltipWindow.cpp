/*
 * A tooltip shown as a child of the editor, fed by the mouse events of every component inside one
 * part. A hovered tip appears after delayMs, or at once when the pointer moves on within followMs
 * of a tip hiding. The one timer serves both the hover delay and a note's lifetime: waitingButton
 * being set tells the timer callback which of the two it is ending.
 */
#include "editor/StripTooltipWindow.h"

StripTooltipWindow::StripTooltipWindow (juce::Component& editor, juce::Component& shownPart)
    : juce::Component ("StripTooltip"),
      part (shownPart)
{
    setAlwaysOnTop (true);
    setOpaque (true);
    setAccessible (false);
    // Takes no clicks, so the buttons it covers keep receiving the mouse.
    setInterceptsMouseClicks (false, false);
    editor.addChildComponent (this);
    // Listens to every nested component of the part; the destructor removes the listener.
    part.addMouseListener (this, true);
}

StripTooltipWindow::~StripTooltipWindow() { part.removeMouseListener (this); }

juce::String StripTooltipWindow::getTipFor (juce::Component& component) const
{
    // Only tooltip clients inside the part qualify, and none behind a modal component.
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
        if (part.isParentOf (&component) && !component.isCurrentlyBlockedByAnotherModalComponent())
            return client->getTooltip();

    return {};
}

void StripTooltipWindow::mouseEnter (const juce::MouseEvent& event)
{
    auto& button = *event.eventComponent;
    const auto tip = getTipFor (button);
    // hiddenAt of 0 means nothing was hidden recently. The unsigned subtraction stays correct
    // across a wrap of the millisecond counter.
    const auto followed =
        isVisible() || (hiddenAt != 0 && juce::Time::getMillisecondCounter() - hiddenAt < (juce::uint32) followMs);
    hide();

    if (tip.isEmpty() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    if (followed)
        return show (button, tip);

    waitingButton = &button;
    startTimer (delayMs);
}

void StripTooltipWindow::mouseExit (const juce::MouseEvent&) { hide(); }

void StripTooltipWindow::mouseDown (const juce::MouseEvent&)
{
    hide();
    // After a click, the next tip waits the full delay again.
    hiddenAt = 0;
}

void StripTooltipWindow::timerCallback()
{
    // Either the pointer rested long enough on a button, or a note has been read.
    if (auto* button = waitingButton.getComponent(); button != nullptr && !isVisible())
        show (*button, getTipFor (*button));
    else
        hide();
}

void StripTooltipWindow::showNote (juce::Component& button, const juce::String& text)
{
    show (button, text);
    // show clears waitingButton, so this timer hides the note when it fires.
    startTimer (noteMs);
}

void StripTooltipWindow::show (juce::Component& button, const juce::String& text)
{
    stopTimer();
    waitingButton = nullptr;

    if (text != tipText)
    {
        tipText = text;
        repaint();
    }

    auto* editor = getParentComponent();
    // Anchors the tip at the bottom centre of the button in editor coordinates; the look and feel
    // fits the bounds within the editor.
    const auto below = editor->getLocalPoint (&button, juce::Point<int> (button.getWidth() / 2, button.getHeight()));
    setBounds (getLookAndFeel().getTooltipBounds (text, below, editor->getLocalBounds()));
    setVisible (true);
    toFront (false);
}

void StripTooltipWindow::hide()
{
    stopTimer();
    waitingButton = nullptr;

    // Only hiding a visible tip stamps hiddenAt, so a hide with nothing shown opens no follow
    // window.
    if (!isVisible())
        return;

    tipText.clear();
    setVisible (false);
    hiddenAt = juce::Time::getMillisecondCounter();
}

void StripTooltipWindow::paint (juce::Graphics& g)
{
    getLookAndFeel().drawTooltip (g, tipText, getWidth(), getHeight());
}
