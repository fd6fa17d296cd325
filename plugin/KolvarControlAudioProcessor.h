#pragma once

#include "editor/EditorChangeListener.h"
#include "hub/HubConnection.h"
#include "hub/PvnCommunicationMessageHandler.h"
#include "plugin/PvnPresetHandler.h"
#include "plugin/PvnPresetHandlerListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ProcessorChangeListener;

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
    static constexpr uint16_t hubClientId = 7777;
    static constexpr int gainMeterControlId = 22;

    /** Hosts always get the hub's own port; tests may run a hub elsewhere. */
    explicit KolvarControlAudioProcessor (int hubPort = HubProtocol::defaultPort);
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

    /** Registers the open editor for notifications; cleared again by editorClosing. */
    void editorOpened (ProcessorChangeListener& openedEditor);

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    PvnPresetHandler& getPresetHandler() noexcept { return *presetHandler; }
    juce::Value& getHubAddressValue() noexcept { return hubAddressValue; }
    bool isHubLinkStarted() const { return hubConnection.isStarted(); }
    bool isHubRegistered() const { return hubConnection.isRegistered(); }
    std::string getSelectedHardwareName() const;
    std::map<std::string, uint8_t> getAvailableHardware() const;
    juce::String getCurrentPresetName() const;
    bool isPresetModified() const noexcept { return presetModified; }

    //==============================================================================
    /** Called on the hub link's receive thread. */
    void handleCommands (std::vector<std::shared_ptr<ICommand>>& commands) override;
    /** Called on the hub link's send or receive thread. */
    void connectionStateChanged (const int& state) override;

    void editorClosing() override;
    /** Called on the message thread, or on the receive thread when a unit is claimed again. */
    void hardwareSelected (const std::string& name) override;

    void valueChanged (juce::Value& value) override;

    void presetLoaded (const juce::String& name, const std::map<juce::String, int>& values) override;
    void presetLoadStarting() override;
    void presetStateReplaced() override;
    void presetSaved (const juce::String& name) override;

    /** Called on whichever thread changes a parameter. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Called on whichever thread changes a parameter. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    void startStandaloneSession();
    void startHubLinkIfNeeded();
    void restartHubLink (const juce::String& address);
    void restorePresetBookkeeping();
    void notifyPresetModifiedChanged (bool nowModified);

    void handleAvailableHardware (const std::string& name, uint8_t state);
    void handleHardwareTarget (const std::string& name, bool success);
    void handleControlChanged (int controlId, uint16_t value);
    void handleConnectionToHardwareLost (const std::string& name, uint8_t reclaimed);

    template <typename Callback>
    void withEditor (Callback&& callback);

    juce::Uuid instanceUuid;
    std::atomic<bool> holdingHardware { false };
    std::atomic<bool> shuttingDown { false };
    std::atomic<bool> presetLoading { false };
    std::atomic<bool> presetModified { false };
    std::atomic<bool> stateRestored { false }; // the host has handed back a state
    juce::Value hubAddressValue;
    std::unique_ptr<PvnPresetHandler> presetHandler;
    HubConnection hubConnection;
    std::map<std::string, uint8_t> availableHardware;
    std::map<juce::String, int> presetValues;
    std::vector<juce::String> modifiedParameterIds;
    std::string selectedHardwareName;
    std::string currentPresetName;
    ProcessorChangeListener* editor = nullptr;
    juce::CriticalSection editorLock;
    juce::CriticalSection hardwareListLock;
    juce::CriticalSection presetLock;  // presetValues, modifiedParameterIds, currentPresetName
    juce::CriticalSection hubLinkLock; // starting, stopping and restarting hubConnection
    juce::AudioProcessorValueTreeState parameters;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KolvarControlAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvarControlAudioProcessor)
};
