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
    if (setPercent == artworkSet)
        return;

    // The frames are counted without decoding them; each is decoded when first shown.
    artworkSet = setPercent;
    spinner = Filmstrip::ofPicture (spinnerName, setPercent);
    lastFrameIndex = juce::jmax (0, spinner.getNumFrames() - 1);
    frameIndex = juce::jmin (frameIndex, lastFrameIndex);
    repaint();
}

PvnLoadingDialog::~PvnLoadingDialog()
{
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

    repaint();

    if (++frameIndex > lastFrameIndex)
        frameIndex = 0;
}

void PvnLoadingDialog::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto baseWidth = (float) EditorSize::baseWidth;
    const auto baseHeight = (float) EditorSize::baseHeight;

    g.fillAll (veil);
    g.setColour (foreground);

    // The spinner is 128 pixels at the base size; the text sits on the middle of its ring.
    const auto dw = (int) (w * 128.0f / baseWidth);
    const auto dh = (int) (h * 128.0f / baseHeight);
    const auto cx = w * 30.0f / baseWidth + w * 0.5f;
    const auto cy = h * 0.4f;
    const auto frame = spinner.getFrame (frameIndex);
    g.drawImage (frame, (int) (cx - (float) dw * 0.5f), (int) (cy - (float) dw * 0.5f), dw, dh, 0, 0, frame.getWidth(),
                 frame.getHeight(), false);

    const auto textHeight = w * 12.0f / baseWidth;
    g.setFont (g.getCurrentFont().withHeight (textHeight));
    const auto textWidth = (int) std::ceil (g.getCurrentFont().getStringWidthFloat (statusText));
    g.drawText (statusText, (int) (cx - (float) textWidth * 0.5f), (int) (cy - textHeight * 0.5f), textWidth,
                (int) textHeight, juce::Justification::centred, true);
}
