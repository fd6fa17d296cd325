/*
 * Describes, as one line of text, what an editor shows: it searches the editor's child components
 * for the hub selector, the loading overlay and the preset box. It also builds an editor from the
 * processor's current state, so a test can compare an editor opened now with one that has been
 * open all along.
 */
#include "support/EditorSnapshot.h"

#include "editor/ComponentSearch.h"
#include "editor/KolvarControlAudioProcessorEditor.h"
#include "settings/EditorSize.h"

#include <algorithm>

namespace EditorSnapshot
{
std::string describe (juce::AudioProcessorEditor& editor)
{
    // The selector is the drop-down box with control id 0. Each search result is dereferenced at
    // once, so the editor passed in must contain all four components.
    auto& selector =
        *ComponentSearch::findChild<PvnDropDownBox> (editor, [] (auto& box) { return box.getControlId() == 0; });
    auto& overlay = *ComponentSearch::findChild<PvnLoadingDialog> (editor, [] (auto&) { return true; });
    auto& presetBar = *ComponentSearch::findChild<PvnPresetComponent> (editor, [] (auto&) { return true; });
    // This box is searched for inside the preset bar only, so the search cannot return the
    // selector.
    auto& presetBox = *ComponentSearch::findChild<PvnDropDownBox> (presetBar, [] (auto&) { return true; });

    std::vector<std::string> items;

    for (int i = 0; i < selector.getNumItems(); ++i)
        items.push_back (selector.getItemText (i).toStdString());

    // Sorting keeps the description independent of the order in which the items were added.
    std::sort (items.begin(), items.end());
    std::string text = "selector '" + selector.getText().toStdString() + (selector.isEnabled() ? "' on [" : "' off [");

    for (const auto& item : items)
        text += " " + item;

    // For example: "selector 'Kolvar-001' on [ Kolvar-001 ], overlay hidden, preset '-Init-'".
    text += " ], overlay " + (overlay.isVisible() ? "'" + overlay.getStatusText().toStdString() + "'" : "hidden");
    return text + ", preset '" + presetBox.getText().toStdString() + "'";
}

std::unique_ptr<juce::AudioProcessorEditor> openNow (KolvarControlAudioProcessor& processor,
                                                     EditorChangeListener& listener)
{
    // Every value is read from the processor at this moment, as the processor reads them when it
    // opens an editor.
    const auto& size = getEditorSize();
    return std::make_unique<KolvarControlAudioProcessorEditor> (
        processor, processor.getPresetHandler(), listener, processor.getParameterTree(), processor.getHardwareView(),
        processor.getHubAddressValue(), size.width, size.height, processor.getCurrentPresetName().toStdString(),
        processor.isPresetModified());
}
} // namespace EditorSnapshot
