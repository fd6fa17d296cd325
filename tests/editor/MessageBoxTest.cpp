// The message boxes of an instance with an open editor show their icon whole, inside the box.

#include "EditorHarness.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
/** The bounds of the pixels a test picks in the picture; empty when there are none. */
template <typename Picks>
juce::Rectangle<int> findPixels (const juce::Image& picture, Picks&& picks)
{
    juce::Rectangle<int> found;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picks (picture.getPixelAt (x, y)))
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                        : found.getUnion (juce::Rectangle<int> (x, y, 1, 1));

    return found;
}
} // namespace

TEST (MessageBox, ShowsItsIconWholeInsideTheBox)
{
    const EditorHarness harness;

    // Tinted red for a warning, teal for a question or some information; the text is grey or white.
    const auto reddish = [] (juce::Colour c)
    {
        return c.getRed() > c.getGreen() + 24;
    };
    const auto teal = [] (juce::Colour c)
    {
        return c.getGreen() > c.getRed() + 24 && c.getBlue() > c.getRed() + 24;
    };

    for (const auto& [type, tinted] : { std::pair { juce::MessageBoxIconType::WarningIcon, +reddish },
                                        { juce::MessageBoxIconType::QuestionIcon, +teal },
                                        { juce::MessageBoxIconType::InfoIcon, +teal } })
    {
        SCOPED_TRACE ((int) type);
        juce::AlertWindow::showMessageBoxAsync (type, "Recall Sheet Not Saved",
                                                "The recall sheet could not be written to /tmp: no space left.");
        auto* box =
            dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (box, nullptr);

        const auto icon = findPixels (box->createComponentSnapshot (box->getLocalBounds()), tinted);
        box->exitModalState (0);
        ASSERT_TRUE (pumpPendingMessages());

        // Clear of the box's edges, and as wide as it is high: nothing of it is cut off.
        ASSERT_FALSE (icon.isEmpty());
        EXPECT_GE (icon.getX(), 4);
        EXPECT_GE (icon.getY(), 4);
        EXPECT_NEAR (icon.getWidth(), icon.getHeight(), 4);
    }
}
