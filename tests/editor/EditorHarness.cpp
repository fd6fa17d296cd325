/*
 * Builds a plugin editor on a real processor, opened with a chosen hardware view, size and preset,
 * and gives tests typed access to its child components. Each accessor searches the editor's
 * component tree, by type and, where several children share a type, by control id or name. A
 * missing child throws, so the test stops with a message instead of dereferencing null. `show()`
 * and `settle()` drive the editor the way the processor's notifications would: a view goes in with
 * a fresh version, then the message queue is drained.
 */
#include "EditorHarness.h"

#include "ComponentSearch.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace
{
// Turns a null search result into a `std::runtime_error` that names the missing part, such as "the
// editor has no overlay".
template <typename Type>
Type& required (Type* component, const juce::String& what)
{
    if (component == nullptr)
        throw std::runtime_error (("the editor has no " + what).toStdString());

    return *component;
}

// The predicate accepts any child of the type, so this suits only parents that hold a single child
// of that type.
template <typename Type>
Type& directChild (juce::Component& parent, const juce::String& what)
{
    return required (ComponentSearch::findChild<Type> (parent, [] (const Type&) { return true; }), what);
}
} // namespace

EditorHarness::EditorHarness()
    : EditorHarness (Opening {})
{
}

// `lastVersion` starts at the opening view's version. If the editor opened at version 4, the first
// `show()` sends 5.
EditorHarness::EditorHarness (const Opening& opening)
    : editor (std::make_unique<KolvarControlAudioProcessorEditor> (
          processor, processor.getPresetHandler(), listener, processor.getParameterTree(), opening.hardware,
          processor.getHubAddressValue(), opening.width, opening.height, opening.presetName, opening.presetModified)),
      lastVersion (opening.hardware.version)
{
}

EditorHarness::~EditorHarness()
{
    // The editor is destroyed before draining, so messages its teardown posts run while the
    // processor and listener, declared earlier, still exist.
    editor.reset();
    settle();
}

void EditorHarness::settle()
{
    // `ADD_FAILURE` records the problem without stopping, which keeps it usable from the
    // destructor.
    if (!pumpPendingMessages())
        ADD_FAILURE() << "the message queue never ran empty";
}

void EditorHarness::show (HardwareView view)
{
    // Any version the caller set is overwritten.
    view.version = ++lastVersion;
    editor->showHardware (view);
    settle();
}

PvnDropDownBox& EditorHarness::hardwareSelector()
{
    // Control id 0 tells the hardware selector apart from the editor's other drop-down boxes, such
    // as the one for parameter 10.
    return required (ComponentSearch::findChild<PvnDropDownBox> (*editor, [] (const PvnDropDownBox& box)
                                                                 { return box.getControlId() == 0; }),
                     "hardware selector");
}

PvnDropDownBox& EditorHarness::saturationSecondBox()
{
    return required (ComponentSearch::findChild<PvnDropDownBox> (*editor, [] (const PvnDropDownBox& box)
                                                                 { return box.getControlId() == 10; }),
                     "box for parameter 10");
}

PvnLoadingDialog& EditorHarness::overlay() { return directChild<PvnLoadingDialog> (*editor, "overlay"); }

PvnPresetComponent& EditorHarness::presetBar() { return directChild<PvnPresetComponent> (*editor, "preset bar"); }

// This searches inside the preset bar rather than the whole editor, so the hardware selector can
// never match.
PvnDropDownBox& EditorHarness::presetBox() { return directChild<PvnDropDownBox> (presetBar(), "preset box"); }

PvnSettingsDialog& EditorHarness::settingsDialog()
{
    return directChild<PvnSettingsDialog> (*editor, "settings dialog");
}

PvnRotarySlider& EditorHarness::knob (int parameter)
{
    return required (ComponentSearch::findChild<PvnRotarySlider> (*editor, [&] (const PvnRotarySlider& knob)
                                                                  { return knob.getControlId() == parameter; }),
                     "knob " + juce::String (parameter));
}

PvnToggleButton& EditorHarness::button (int parameter)
{
    return required (ComponentSearch::findChild<PvnToggleButton> (*editor, [&] (const PvnToggleButton& button)
                                                                  { return button.getControlId() == parameter; }),
                     "button " + juce::String (parameter));
}

juce::Component& EditorHarness::childNamed (const juce::String& name)
{
    return required (ComponentSearch::findChild<juce::Component> (*editor, [&] (const juce::Component& child)
                                                                  { return child.getName() == name; }),
                     name);
}

std::vector<juce::String> EditorHarness::hardwareItems()
{
    auto& box = hardwareSelector();
    std::vector<juce::String> items;

    // If the selector holds no items, the result is empty.
    for (int i = 0; i < box.getNumItems(); ++i)
        items.push_back (box.getItemText (i));

    return items;
}

juce::String EditorHarness::shownStatus()
{
    auto& dialog = overlay();
    // While the overlay is hidden, this gives an empty string even if the dialog still holds
    // status text.
    return dialog.isVisible() ? dialog.getStatusText() : juce::String();
}
