/*
 * Builds, from one processor, the C structures a host reads at registration. First the names, the
 * parameter identifiers and names, and one property list for every pair of main input and output
 * stem formats the processor accepts are collected into owned strings and vectors. Then
 * fillCInterface points the C structs into that storage. The order matters, because the pointers
 * are taken only once no vector will grow again.
 */
#include "app/aax/AaxPluginDescription.h"

namespace
{
// Covers every meter category from inputMeter to otherMeter, which JUCE's category enum lists
// together.
bool isMeter (const juce::AudioProcessorParameter& parameter)
{
    const auto category = parameter.getCategory();
    return category >= juce::AudioProcessorParameter::inputMeter &&
           category <= juce::AudioProcessorParameter::otherMeter;
}

// Parameters without a string identifier fall back to their index, so the third parameter becomes
// "2".
juce::String identifierOf (const juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->paramID;

    return juce::String (parameter.getParameterIndex());
}
} // namespace

// Any second input bus is declared as one side-chain input, however many extra buses there are.
AaxPluginDescription::AaxPluginDescription (const juce::AudioProcessor& processor)
    : hasOwnEditor (processor.hasEditor()),
      numSideChainInputs (processor.getBusCount (true) > 1 ? 1 : 0)
{
    for (const auto& name : processor.getAlternateDisplayNames())
        effectNames.push_back (name.toStdString());

    addParameters (processor);
    addComponents (processor);
    fillCInterface();
}

const KolvarAaxComponent* AaxPluginDescription::getComponent (uint32_t index) const noexcept
{
    return index < components.size() ? &components[index] : nullptr;
}

void AaxPluginDescription::addParameters (const juce::AudioProcessor& processor)
{
    for (const auto* parameter : processor.getParameters())
    {
        // Names are asked for at up to 1024 characters.
        parameterTexts.emplace_back (identifierOf (*parameter).toStdString(), parameter->getName (1024).toStdString());

        if (isMeter (*parameter))
            ++numMeters;
    }

    // Hosts get a bypass of the wrapper's own when the processor names none.
    if (processor.getBypassParameter() == nullptr)
        parameterTexts.emplace_back ("MasterBypassID", "Master Bypass");
}

void AaxPluginDescription::addComponents (const juce::AudioProcessor& processor)
{
    // Only bus 0 of each direction is replaced, and any other buses keep the processor's current
    // layout. A processor with no input or no output bus gets no components.
    auto layout = processor.getBusesLayout();

    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return;

    // All 18 formats are tried against all 18, so there are 324 layouts checked, in table order.
    for (const auto& input : AaxStemFormat::getAll())
    {
        for (const auto& output : AaxStemFormat::getAll())
        {
            layout.inputBuses.getReference (0) = input.channels;
            layout.outputBuses.getReference (0) = output.channels;

            if (processor.checkBusesLayoutSupported (layout))
                componentProperties.push_back (describeComponent (processor, input, output));
        }
    }
}

std::vector<KolvarAaxProperty> AaxPluginDescription::describeComponent (const juce::AudioProcessor& processor,
                                                                        const AaxStemFormat& input,
                                                                        const AaxStemFormat& output) const
{
    // The processor picks the identifier for each main bus pair, once for native and once for
    // AudioSuite.
    const auto pluginId = [&] (bool forAudioSuite)
    {
        return processor.getAAXPluginIDForMainBusConfig (input.channels, output.channels, forAudioSuite);
    };

    return {
        { kolvarAaxPropertyManufacturerId, JucePlugin_AAXManufacturerCode },
        { kolvarAaxPropertyProductId, JucePlugin_AAXProductId },
        { kolvarAaxPropertyCanBypass, 0 },
        { kolvarAaxPropertyInputStemFormat, input.code },
        { kolvarAaxPropertyOutputStemFormat, output.code },
        { kolvarAaxPropertyUsesGenericGui, hasOwnEditor ? 0 : 1 },
        { kolvarAaxPropertyNativePluginId, pluginId (false) },
        { kolvarAaxPropertyAudioSuitePluginId, pluginId (true) },
        { kolvarAaxPropertyMultiMonoSupported, 1 },
        { kolvarAaxProperty352, 1 },
        { kolvarAaxProperty309, 1 },
    };
}

void AaxPluginDescription::fillCInterface()
{
    // Every text and list is complete now: the pointers below stay valid.
    for (const auto& name : effectNames)
        effectNamePointers.push_back (name.c_str());

    for (const auto& [identifier, name] : parameterTexts)
        parameters.push_back ({ identifier.c_str(), name.c_str() });

    // Each component points into its own inner vector, which stays put because componentProperties
    // no longer grows.
    for (const auto& properties : componentProperties)
        components.push_back ({ properties.data(), (int32_t) properties.size(), JucePlugin_WantsMidiInput,
                                JucePlugin_ProducesMidiOutput, numSideChainInputs });

    plugin.effectIdentifier = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);
    plugin.manufacturerName = JucePlugin_Manufacturer;
    plugin.packageName = JucePlugin_Name;
    plugin.packageDescription = JucePlugin_Desc;
    plugin.effectNames = effectNamePointers.data();
    plugin.numEffectNames = (int32_t) effectNamePointers.size();
    plugin.packageVersion = JucePlugin_VersionCode;
    plugin.category = JucePlugin_AAXCategory;
    plugin.numComponents = (uint32_t) components.size();
    plugin.parameters = parameters.data();
    plugin.numParameters = (int32_t) parameters.size();
    plugin.numMeters = numMeters;
}
