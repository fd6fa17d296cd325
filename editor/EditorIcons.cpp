/*
 * Builds the editor's icons as Drawables by parsing inline SVG texts, each a single path with
 * even-odd fill so inner shapes cut holes. The pressed recall sheet icon is the normal one with
 * its fill colour swapped. Every maker parses its text again and returns a new Drawable that the
 * caller owns, or null if parsing fails.
 */
#include "editor/EditorIcons.h"

namespace
{
// The viewBox starts at y 96 rather than 0, which shifts the drawing's origin, while width and
// height keep the 48 x 48 size.
constexpr const char* settingsIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 96 960 960">)"
    R"(<path fill="#DEDEDE" fill-rule="evenodd" d="M800 478 L902 494 L902 658 L800 674 L776 733 L836 816 )"
    R"(L720 932 L637 872 L578 896 L562 998 L398 998 L382 896 L323 872 L240 932 L124 816 L184 733 L160 674 )"
    R"(L58 658 L58 494 L160 478 L184 419 L124 336 L240 220 L323 280 L382 256 L398 154 L562 154 L578 256 )"
    R"(L637 280 L720 220 L836 336 L776 419Z M630 576 A150 150 0 1 0 330 576 A150 150 0 1 0 630 576Z"/>)"
    R"(</svg>)";

// Under the even-odd fill, the inner rectangles become holes in the outer shape.
constexpr const char* saveIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
    R"(<path fill="#DEDEDE" fill-rule="evenodd" d="M8 6 H34 L42 14 V40 Q42 42 40 42 H8 Q6 42 6 40 V8 Q6 6 8 6Z )"
    R"(M13 9 H31 V17 H13Z M25 11 H29 V15 H25Z M12 25 H36 V38 H12Z"/>)"
    R"(</svg>)";

// A page with a folded corner and three written lines.
constexpr const char* recallSheetIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
    R"(<path fill="#DEDEDE" fill-rule="evenodd" d="M11 4 H29 L39 14 V42 Q39 44 37 44 H11 Q9 44 9 42 V6 Q9 4 11 4Z )"
    R"(M29 7 V14 H36Z M15 20 H33 V23 H15Z M15 27 H33 V30 H15Z M15 34 H27 V37 H15Z"/>)"
    R"(</svg>)";
} // namespace

std::unique_ptr<juce::Drawable> EditorIcons::makeSettingsIcon() { return fromSvg (settingsIconSvg); }

std::unique_ptr<juce::Drawable> EditorIcons::makeSaveIcon() { return fromSvg (saveIconSvg); }

std::unique_ptr<juce::Drawable> EditorIcons::makeRecallSheetIcon() { return fromSvg (recallSheetIconSvg); }

std::unique_ptr<juce::Drawable> EditorIcons::makePressedRecallSheetIcon()
{
    // Built from the normal sheet so both icons keep the same shape.
    auto icon = makeRecallSheetIcon();

    // replaceColour matches the exact fill written in the SVG text, so the two must stay in step;
    // a failed parse passes null through.
    if (icon != nullptr)
        icon->replaceColour (juce::Colour (0xffdedede), juce::Colour (0xff4d4d4d));

    return icon;
}

std::unique_ptr<juce::Drawable> EditorIcons::fromSvg (const char* svgText)
{
    // parseXML gives null for malformed text, and an empty pointer is then returned.
    if (const auto svg = juce::parseXML (juce::String (svgText)))
        return juce::Drawable::createFromSVG (*svg);

    return {};
}
