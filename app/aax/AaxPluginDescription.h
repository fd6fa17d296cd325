#pragma once

#include "app/aax/AaxStandInInterface.h"
#include "app/aax/AaxStemFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

/** What a host registers of the effect: the build's identity, and what one processor
    answers about its names, buses, editor and parameters. Keeps nothing of the processor. */
class AaxPluginDescription
{
public:
    explicit AaxPluginDescription (const juce::AudioProcessor& processor);

    const KolvarAaxPlugin& getPlugin() const noexcept { return plugin; }

    /** The component at an index below the plug-in's numComponents, else null. */
    const KolvarAaxComponent* getComponent (uint32_t index) const noexcept;

private:
    void addParameters (const juce::AudioProcessor& processor);
    void addComponents (const juce::AudioProcessor& processor);
    std::vector<KolvarAaxProperty> describeComponent (const juce::AudioProcessor& processor, const AaxStemFormat& input,
                                                      const AaxStemFormat& output) const;
    void fillCInterface();

    std::vector<std::string> effectNames;
    std::vector<std::pair<std::string, std::string>> parameterTexts;
    std::vector<std::vector<KolvarAaxProperty>> componentProperties;
    bool hasOwnEditor = false;
    int32_t numSideChainInputs = 0;
    int numMeters = 0;

    std::vector<const char*> effectNamePointers;
    std::vector<KolvarAaxParameter> parameters;
    std::vector<KolvarAaxComponent> components;
    KolvarAaxPlugin plugin {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AaxPluginDescription)
};
