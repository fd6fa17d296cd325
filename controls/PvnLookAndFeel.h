#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's flat dark look: flat rectangles for buttons, boxes and menus, drawn arrows,
    filmstrip knobs and a compact value tip, with text sized to the editor's window size. */
class PvnLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PvnLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    /** A text height given for the base window width, scaled to the editor's current width. */
    static float scaledFontHeight (float heightAtBaseWidth);

    static const juce::Colour face;        // #4D4D4D
    static const juce::Colour hoverFace;   // #757575
    static const juce::Colour pressedFace; // #DEDEDE
    static const juce::Colour tipText;     // #D9D9D9

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnLookAndFeel)
};

/** The value tip's text, centred and at most 400 pixels wide, sized to the editor's window. */
juce::TextLayout makeTooltipLayout (const juce::String& text, juce::Colour colour);
