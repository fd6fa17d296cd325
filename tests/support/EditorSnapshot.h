#pragma once

#include "plugin/KolvarControlAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

/** What an editor shows of the hub, its units and the preset, as one line of text, and an editor
    opened now as the processor opens one, to compare with an editor that has been open all along.
    Message thread. */
namespace EditorSnapshot
{
/** The selector's text and items (sorted), whether it is enabled, the overlay and the preset. */
std::string describe (juce::AudioProcessorEditor& editor);

/** An editor built from what the processor shows now; it is never connected, and tells the
    listener, not the processor, what its user does. */
std::unique_ptr<juce::AudioProcessorEditor> openNow (KolvarControlAudioProcessor& processor,
                                                     EditorChangeListener& listener);
} // namespace EditorSnapshot
