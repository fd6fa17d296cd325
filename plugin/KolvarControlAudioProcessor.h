#pragma once

#include "editor/EditorChangeListener.h"
#include "hub/PvnCommunicationMessageHandler.h"
#include "plugin/PvnPresetHandlerListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

class KolvarControlAudioProcessorEditor;

/** One plug-in instance: the unit's front panel as parameters, kept in step with one
    hardware unit through the hub. Audio passes through untouched. */
class KolvarControlAudioProcessor : public juce::AudioProcessor,
                                    public PvnCommunicationMessageHandler,
                                    public EditorChangeListener,
                                    public juce::Value::Listener,
                                    public PvnPresetHandlerListener,
                                    public juce::AudioProcessorParameter::Listener,
                                    public juce::AudioProcessorValueTreeState::Listener
{
public:
    KolvarControlAudioProcessor();
    ~KolvarControlAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (
        KolvarControlAudioProcessor& processor);

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Sends the integer value of every parameter to the hub in one message. */
    void sendAllControls();

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }

    //==============================================================================
    // PvnCommunicationMessageHandler: called on the hub link's threads.
    void handleCommands (std::vector<std::shared_ptr<ICommand>>& commands) override;
    void connectionStateChanged (const int& state) override;

    // EditorChangeListener
    void editorClosing() override;
    void hardwareSelected (const std::string& name) override;

    // juce::Value::Listener
    void valueChanged (juce::Value& value) override;

    // PvnPresetHandlerListener
    void presetLoaded (const juce::String& name, const std::map<juce::String, int>& values) override;
    void presetLoadStarting() override;
    void presetStateReplaced() override;
    void presetSaved (const juce::String& name) override;

    // juce::AudioProcessorParameter::Listener: called on whichever thread changes a parameter.
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // juce::AudioProcessorValueTreeState::Listener: called on whichever thread changes a parameter.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    juce::Uuid instanceUuid;
    std::atomic<bool> holdingHardware { false };
    std::atomic<bool> shuttingDown { false };
    std::atomic<bool> presetLoading { false };
    std::atomic<bool> presetModified { false };
    juce::Value hubAddressValue;
    std::map<std::string, uint8_t> availableHardware;
    std::map<juce::String, int> presetValues;
    std::vector<juce::String> modifiedParameterIds;
    std::string selectedHardwareName;
    std::string currentPresetName;
    KolvarControlAudioProcessorEditor* editor = nullptr;
    juce::CriticalSection editorLock;
    juce::CriticalSection hardwareListLock;
    juce::AudioProcessorValueTreeState parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvarControlAudioProcessor)
};
