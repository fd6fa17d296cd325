/*
 * Keeps the module's state behind the entry points in one function-local instance, created on the
 * first call. Startup creates the library initialisation. RegisterPlugin needs it, builds a
 * short-lived processor and keeps only its description. RegisterComponent reads that description.
 * Shutdown drops the description and then the library. Processors are counted through their
 * deleter so that canUnloadNow can answer.
 */
#include "app/aax/AaxStandInModule.h"

AaxStandInModule& AaxStandInModule::getInstance()
{
    static AaxStandInModule instance;
    return instance;
}

KolvarAaxResult AaxStandInModule::startup()
{
    if (library == nullptr)
        library = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

    return kolvarAaxSuccess;
}

KolvarAaxResult AaxStandInModule::registerPlugin (const KolvarAaxPlugin** plugin)
{
    if (plugin == nullptr)
        return kolvarAaxNullArgument;

    if (library == nullptr)
        return kolvarAaxNotStarted;

    // The processor is destroyed when this function returns, which brings the count back down. The
    // description keeps nothing of it. A second registration replaces the description, and with it
    // every pointer handed out before.
    const auto processor = createProcessor();
    description = std::make_unique<AaxPluginDescription> (*processor);
    *plugin = &description->getPlugin();
    return kolvarAaxSuccess;
}

KolvarAaxResult AaxStandInModule::registerComponent (uint32_t index, const KolvarAaxComponent** component) const
{
    if (component == nullptr)
        return kolvarAaxNullArgument;

    if (description == nullptr)
        return kolvarAaxNotRegistered;

    *component = description->getComponent (index);
    return *component != nullptr ? kolvarAaxSuccess : kolvarAaxNoSuchComponent;
}

KolvarAaxResult AaxStandInModule::canUnloadNow() const
{
    return liveProcessors == 0 ? kolvarAaxSuccess : kolvarAaxInUse;
}

KolvarAaxResult AaxStandInModule::shutdown()
{
    description.reset();
    library.reset();
    return kolvarAaxSuccess;
}

AaxStandInModule::ProcessorPtr AaxStandInModule::createProcessor()
{
    // Set around creation so the new processor sees itself as an AAX instance, then reset so later
    // processors do not.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    ProcessorPtr processor (createPluginFilter(), { &liveProcessors });
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    ++liveProcessors;
    return processor;
}

void AaxStandInModule::ProcessorRelease::operator() (juce::AudioProcessor* processor) const
{
    std::default_delete<juce::AudioProcessor>() (processor);
    // Counted down after deletion, so the count stays above zero until the processor has fully
    // gone.
    --*liveProcessors;
}
