#pragma once

#include "app/aax/AaxPluginDescription.h"
#include "app/aax/AaxStandInInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** What the module keeps between a host's calls to its entry points: the library's
    initialisation from startup to shutdown, and the registration the host reads.

    Hosts call the entry points one at a time, on one thread. */
class AaxStandInModule
{
public:
    AaxStandInModule() = default;

    static AaxStandInModule& getInstance();

    KolvarAaxResult startup();
    KolvarAaxResult registerPlugin (const KolvarAaxPlugin** plugin);
    KolvarAaxResult registerComponent (uint32_t index, const KolvarAaxComponent** component) const;
    KolvarAaxResult canUnloadNow() const;
    KolvarAaxResult shutdown();

private:
    struct ProcessorRelease
    {
        void operator() (juce::AudioProcessor* processor) const;
        int* liveProcessors;
    };

    using ProcessorPtr = std::unique_ptr<juce::AudioProcessor, ProcessorRelease>;

    ProcessorPtr createProcessor();

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> library;
    std::unique_ptr<AaxPluginDescription> description;
    int liveProcessors = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AaxStandInModule)
};
