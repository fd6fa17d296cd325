#include "plugin/KolvarControlAudioProcessor.h"

#include "plugin/KolvarParameterTable.h"

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (int index)
{
    const auto& entry = KolvarParameterTable::entries[(size_t) index];
    const juce::ParameterID id { juce::String (index), 1 };

    switch (entry.kind)
    {
        case KolvarParameterTable::Kind::toggle:
            return std::make_unique<juce::AudioParameterBool> (id, entry.name, entry.defaultValue != 0);

        case KolvarParameterTable::Kind::choice:
        {
            juce::StringArray options;
            for (auto* option : KolvarParameterTable::saturationSecondOptions)
                options.add (option);
            return std::make_unique<juce::AudioParameterChoice> (id, entry.name, options, entry.defaultValue);
        }

        case KolvarParameterTable::Kind::stepped:
            break;
    }

    return std::make_unique<juce::AudioParameterInt> (id, entry.name, 0, entry.maximum, entry.defaultValue);
}
} // namespace

//==============================================================================
KolvarControlAudioProcessor::KolvarControlAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Parameters", createParameterLayout (*this))
{
    hubAddressValue.addListener (this);
    parameters.state.setProperty ("version", JucePlugin_VersionString, nullptr);

    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
        parameters.addParameterListener (juce::String (i), this);
}

KolvarControlAudioProcessor::~KolvarControlAudioProcessor()
{
    hubAddressValue.removeListener (this);
    shuttingDown = true;
}

juce::AudioProcessorValueTreeState::ParameterLayout KolvarControlAudioProcessor::createParameterLayout (
    KolvarControlAudioProcessor& processor)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
    {
        auto parameter = makeParameter (i);
        parameter->addListener (&processor);
        layout.add (std::move (parameter));
    }

    return layout;
}

//==============================================================================
const juce::String KolvarControlAudioProcessor::getName() const { return JucePlugin_Name; }

void KolvarControlAudioProcessor::prepareToPlay (double, int) {}

void KolvarControlAudioProcessor::releaseResources() {}

void KolvarControlAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double KolvarControlAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KolvarControlAudioProcessor::acceptsMidi() const { return false; }
bool KolvarControlAudioProcessor::producesMidi() const { return false; }
bool KolvarControlAudioProcessor::isMidiEffect() const { return false; }

bool KolvarControlAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* KolvarControlAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

int KolvarControlAudioProcessor::getNumPrograms() { return 1; }
int KolvarControlAudioProcessor::getCurrentProgram() { return 0; }
void KolvarControlAudioProcessor::setCurrentProgram (int) {}
const juce::String KolvarControlAudioProcessor::getProgramName (int) { return {}; }
void KolvarControlAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void KolvarControlAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, true);

    // copyState flushes values that the tree has not picked up yet (host automation).
    parameters.copyState().writeToStream (stream);

    const juce::ScopedLock lock (hardwareListLock);
    stream.write (selectedHardwareName.c_str(), selectedHardwareName.size() + 1);
    stream.writeByte (presetModified ? 1 : 0);
    stream.write (currentPresetName.c_str(), currentPresetName.size() + 1);
}

void KolvarControlAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    juce::MemoryInputStream stream (data, (size_t) juce::jmax (0, sizeInBytes), true);
    const auto tree = juce::ValueTree::readFromStream (stream);

    if (tree.isValid())
        parameters.replaceState (tree);
}

void KolvarControlAudioProcessor::sendAllControls() {}

//==============================================================================
void KolvarControlAudioProcessor::handleCommands (std::vector<std::shared_ptr<ICommand>>&) {}

void KolvarControlAudioProcessor::connectionStateChanged (const int&) {}

void KolvarControlAudioProcessor::editorClosing()
{
    const juce::ScopedLock lock (editorLock);
    editor = nullptr;
}

void KolvarControlAudioProcessor::hardwareSelected (const std::string&) {}

void KolvarControlAudioProcessor::valueChanged (juce::Value&) {}

void KolvarControlAudioProcessor::presetLoaded (const juce::String&, const std::map<juce::String, int>&) {}
void KolvarControlAudioProcessor::presetLoadStarting() {}
void KolvarControlAudioProcessor::presetStateReplaced() {}
void KolvarControlAudioProcessor::presetSaved (const juce::String&) {}

void KolvarControlAudioProcessor::parameterValueChanged (int, float) {}
void KolvarControlAudioProcessor::parameterGestureChanged (int, bool) {}

void KolvarControlAudioProcessor::parameterChanged (const juce::String&, float) {}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new KolvarControlAudioProcessor(); }
