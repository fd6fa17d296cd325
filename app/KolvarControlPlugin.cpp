#include "app/KolvarControlPlugin.h"

#include "editor/KolvarControlAudioProcessorEditor.h"
#include "settings/EditorSize.h"

bool KolvarControlPlugin::hasEditor() const { return true; }

juce::AudioProcessorEditor* KolvarControlPlugin::createEditor()
{
    const auto opening = prepareEditor();
    const auto& size = getEditorSize();

    // Built without holding a lock: building attaches to every parameter, and the threads that
    // change parameters hold the parameter's listener lock while they call the processor.
    auto editor = std::make_unique<KolvarControlAudioProcessorEditor> (
        *this, getPresetHandler(), *this, getParameterTree(), opening.hardware, getHubAddressValue(), size.width,
        size.height, opening.presetName, opening.presetModified);

    editorOpened (*editor, opening);

#if JUCE_LINUX
    if (wrapperType == wrapperType_VST3)
        vst3HostLink.watchWindow (*editor);
#endif

    return editor.release();
}

void KolvarControlPlugin::setIComponentHandler ([[maybe_unused]] Steinberg::FUnknown* handler)
{
#if JUCE_LINUX
    vst3HostLink.setComponentHandler (handler);
#endif
}

void KolvarControlPlugin::setIHostApplication ([[maybe_unused]] Steinberg::FUnknown* context)
{
#if JUCE_LINUX
    vst3HostLink.setHostContext (context);
#endif
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new KolvarControlPlugin(); }
