#include "editor/PvnLoadingDialog.h"

#include "BinaryData.h"
#include "editor/EditorSize.h"

#include <cmath>
#include <cstring>

namespace
{
const juce::Colour veil { 0xe6000000 };
const juce::Colour foreground { 0xffd9d9d9 };

/** The height a PNG file gives in its header, or -1 when the data is not a PNG. */
int readPngHeight (const char* data, int size)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    if (size < 24 || std::memcmp (bytes, signature, sizeof (signature)) != 0 ||
        std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return -1;

    return (int) juce::ByteOrder::bigEndianInt (bytes + 20);
}

/** The spinner's height without decoding its 36 frames, which waits until the overlay is shown. */
int getSpinnerHeight()
{
    const auto height = readPngHeight (BinaryData::loadingdoublering512_png, BinaryData::loadingdoublering512_pngSize);
    return height >= 0 ? height : PvnLoadingDialog::getSpinner().getHeight();
}
} // namespace

PvnLoadingDialog::PvnLoadingDialog()
    : lastFrameIndex (getSpinnerHeight() / frameSize - 1)
{
}

PvnLoadingDialog::~PvnLoadingDialog()
{
    isClosing = true;
    stopTimer();
}

juce::Image PvnLoadingDialog::getSpinner()
{
    return juce::ImageCache::getFromMemory (BinaryData::loadingdoublering512_png,
                                            BinaryData::loadingdoublering512_pngSize);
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
    g.drawImage (getSpinner(), (int) (cx - (float) dw * 0.5f), (int) (cy - (float) dw * 0.5f), dw, dh, 0,
                 frameIndex * frameSize, frameSize, frameSize, false);

    const auto textHeight = w * 12.0f / baseWidth;
    g.setFont (g.getCurrentFont().withHeight (textHeight));
    const auto textWidth = (int) std::ceil (g.getCurrentFont().getStringWidthFloat (statusText));
    g.drawText (statusText, (int) (cx - (float) textWidth * 0.5f), (int) (cy - textHeight * 0.5f), textWidth,
                (int) textHeight, juce::Justification::centred, true);
}
