/*
 * Draws the waiting overlay: a translucent veil over the whole component, a spinner filmstrip, and
 * a status line centred on the spinner, all scaled from the base editor size. setStatusText shows
 * the overlay and starts the timer. Each tick repaints only the spinner area and steps the frame,
 * wrapping back to 0. hideOverlay stops the timer and releases the decoded frames.
 */
#include "editor/PvnLoadingDialog.h"

#include "controls/PanelArtwork.h"
#include "settings/EditorSize.h"

#include <cmath>

namespace
{
const juce::Colour veil { 0xe6000000 };
const juce::Colour foreground { 0xffd9d9d9 };
constexpr const char* spinnerName = "loadingdoublering512_png";
} // namespace

PvnLoadingDialog::PvnLoadingDialog() { useArtworkSet (PanelArtwork::chooseSetForChosenSize()); }

void PvnLoadingDialog::useArtworkSet (int setPercent)
{
    // The same set again returns at once, keeping the frames already decoded.
    if (setPercent == artworkSet)
        return;

    // The frames are counted without decoding them; each is decoded when first shown.
    artworkSet = setPercent;
    spinner = Filmstrip::ofPicture (spinnerName, setPercent);
    lastFrameIndex = juce::jmax (0, spinner.getNumFrames() - 1);
    // Keeps the current frame in range when the new strip has fewer frames.
    frameIndex = juce::jmin (frameIndex, lastFrameIndex);
    repaint();
}

PvnLoadingDialog::~PvnLoadingDialog()
{
    // From here on, any tick that reaches the callback returns without repainting.
    isClosing = true;
    stopTimer();
}

void PvnLoadingDialog::setStatusText (const juce::String& text)
{
    statusText = text;
    setVisible (true);
    startTimer (framePeriodMs);
}

void PvnLoadingDialog::hideOverlay()
{
    setVisible (false);
    stopTimer();
    spinner.releaseFrames();
}

void PvnLoadingDialog::timerCallback()
{
    if (isClosing)
        return;

    // Only the spinner turns: the veil and the text around it stay as they are.
    repaint (getSpinnerBounds());

    if (++frameIndex > lastFrameIndex)
        frameIndex = 0;
}

juce::Point<float> PvnLoadingDialog::getSpinnerCentre() const
{
    const auto w = (float) getWidth();
    // Centred 30 base pixels right of the middle, at 40% of the height; at twice the base width
    // the offset becomes 60 pixels.
    return { w * 30.0f / (float) EditorSize::baseWidth + w * 0.5f, (float) getHeight() * 0.4f };
}

juce::Rectangle<int> PvnLoadingDialog::getSpinnerBounds() const
{
    // The spinner is 128 pixels at the base size; the text sits on the middle of its ring.
    const auto dw = (int) ((float) getWidth() * 128.0f / (float) EditorSize::baseWidth);
    const auto dh = (int) ((float) getHeight() * 128.0f / (float) EditorSize::baseHeight);
    const auto centre = getSpinnerCentre();
    return { (int) (centre.x - (float) dw * 0.5f), (int) (centre.y - (float) dw * 0.5f), dw, dh };
}

void PvnLoadingDialog::paint (juce::Graphics& g)
{
    g.fillAll (veil);
    g.setColour (foreground);

    const auto frame = spinner.getFrame (frameIndex);
    const auto spinnerBounds = getSpinnerBounds();
    g.drawImage (frame, spinnerBounds.getX(), spinnerBounds.getY(), spinnerBounds.getWidth(), spinnerBounds.getHeight(),
                 0, 0, frame.getWidth(), frame.getHeight(), false);
    const auto centre = getSpinnerCentre();

    // The text is 12 base pixels high, scaled by width. Its measured width sizes the box, so the
    // line is centred on the spinner's centre.
    const auto textHeight = (float) getWidth() * 12.0f / (float) EditorSize::baseWidth;
    g.setFont (g.getCurrentFont().withHeight (textHeight));
    const auto textWidth = (int) std::ceil (g.getCurrentFont().getStringWidthFloat (statusText));
    g.drawText (statusText, (int) (centre.x - (float) textWidth * 0.5f), (int) (centre.y - textHeight * 0.5f),
                textWidth, (int) textHeight, juce::Justification::centred, true);
}
