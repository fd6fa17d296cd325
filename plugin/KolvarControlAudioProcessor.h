#pragma once

#include "hub/HubConnection.h"
#include "hub/PvnCommunicationMessageHandler.h"
#include "plugin/EditorChangeListener.h"
#include "plugin/EditorConnection.h"
#include "plugin/HardwareClaim.h"
#include "plugin/HardwareGestures.h"
#include "plugin/ParameterChangeWatch.h"
#include "plugin/ParameterSet.h"
#include "plugin/PostedCallGuard.h"
#include "plugin/PresetTracker.h"
#include "plugin/SettingsCompare.h"
#include "presets/PvnPresetHandler.h"
#include "presets/PvnPresetHandlerListener.h"
#include "settings/SharedHubAddress.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

/** One plug-in instance: the unit's front panel as parameters, kept in step with one
    hardware unit through the hub. Audio passes through untouched.

    Threads: the host calls processBlock on its audio thread, and in some formats delivers
    automation there too, so processBlock and the two parameter callbacks never lock, allocate
    or post; they touch atomics and the link's lock-free send queue only. The preset-modified
    mark reaches an open editor through a timer on the message thread. */
class KolvarControlAudioProcessor : public juce::AudioProcessor,
                                    public PvnCommunicationMessageHandler,
                                    public EditorChangeListener,
                                    public juce::Value::Listener,
                                    public PvnPresetHandlerListener,
                                    public juce::AudioProcessorParameter::Listener,
                                    public juce::AudioProcessorValueTreeState::Listener,
                                    private SharedHubAddress::Listener
{
public:
    static constexpr uint16_t hubClientId = 7777;
    static constexpr int gainMeterControlId = 22;

    /** The name of the one program. Hosts that list programs (VST3 hosts do) show it; choosing it
        or renaming it changes nothing, and the current preset lives in the preset bar and the
        state. A fixed name, as the wrapper never tells a host that program names changed. */
    static constexpr const char* programName = "Default";

    /** Hosts always get the hub's own port and the product's timings; tests may run a hub
        elsewhere and shorten the link's time-outs. */
    explicit KolvarControlAudioProcessor (int hubPort = HubProtocol::defaultPort,
                                          const HubLinkTimings& hubLinkTimings = {});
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

    /** The processor has no window of its own: KolvarControlPlugin, the instance hosts load,
        adds it. */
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

    /** What an editor opened now shows of the hub, its units and the preset. */
    struct EditorOpening
    {
        HardwareView hardware;
        std::string presetName;
        bool presetModified = false;
    };

    /** Message thread, as the host opens the window: starts the hub link if the host has not
        asked for a state yet, and returns what the editor about to be built shows. */
    EditorOpening prepareEditor();

    /** Message thread: an editor built from that opening takes the processor's calls now; what
        changed while it was built reaches it at once. Cleared again by editorClosing. */
    void editorOpened (ProcessorChangeListener& openedEditor, const EditorOpening& shown);

    /** Message thread: as above, for a listener that shows what is current now. */
    void editorOpened (ProcessorChangeListener& openedEditor);

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    PvnPresetHandler& getPresetHandler() noexcept { return *presetHandler; }
    /** The hub address the instance connects to: setting it (message thread) moves the instance
        to that hub, as a Save in its settings dialog does. */
    juce::Value& getHubAddressValue() noexcept { return hubAddressValue; }
    /** Any thread: where the instance looks for its hub, as "address:port"; empty before its link
        first starts. */
    juce::String getHubLocation() const;
    bool isHubLinkStarted() const { return hubConnection.isStarted(); }
    const HubConnection& getHubLink() const noexcept { return hubConnection; }
    /** The name this instance registers with at the hub. */
    std::string getRegistrationName() const { return instanceUuid.toString().toStdString(); }
    bool isHoldingHardware() const noexcept { return hardwareClaim.isHolding(); }
    /** Whether a claim awaits the hub's answer. */
    bool isClaimPending() const { return hardwareClaim.isClaimPending(); }
    bool isHubRegistered() const { return hubConnection.isRegistered(); }
    std::string getSelectedHardwareName() const { return hardwareClaim.getSelectedName(); }
    std::map<std::string, uint8_t> getAvailableHardware() const { return hardwareClaim.getAvailable(); }
    /** What an editor opened now would show of the hub and its units. */
    HardwareView getHardwareView() const { return hardwareClaim.getView(); }
    juce::String getCurrentPresetName() const;
    bool isPresetModified() const noexcept { return presetTracker.isModified(); }
    /** The A/B slots; switches, copies and pastes of settings. */
    SettingsCompare& getSettingsCompare() noexcept { return settingsCompare; }
    const SettingsCompare& getSettingsCompare() const noexcept { return settingsCompare; }
    /** The parameters as one set of integer values. */
    const ParameterSet& getParameterSet() const noexcept { return parameterSet; }
    /** How the unit's moves reach the host. */
    HardwareGestures& getHardwareGestures() noexcept { return hardwareGestures; }

    //==============================================================================
    /** Called on the hub link's receive thread. */
    void handleCommands (std::vector<std::shared_ptr<ICommand>>& commands) override;
    /** Called on the hub link's send or receive thread. */
    void connectionStateChanged (const int& state) override;

    /** Message thread, from the editor's destructor. */
    void editorClosing() override;
    /** Message thread (the user's pick). */
    void hardwareSelected (const std::string& name) override;

    /** Message thread. */
    void valueChanged (juce::Value& value) override;

    /** Message thread: the preset store's notifications. */
    void presetLoaded (const juce::String& name, const std::map<juce::String, int>& values) override;
    void presetLoadStarting() override;
    void presetStateReplaced() override;
    void presetSaved (const juce::String& name) override;

    /** Whichever thread changes a parameter, the audio thread included: lock-free. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    /** Whichever thread a gesture begins or ends on: the editor's, a host's. */
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Whichever thread changes a parameter, the audio thread included: lock-free. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    void startStandaloneSession();
    bool lookUpPreset (const juce::String& name, std::map<juce::String, int>& values) const;
    void startHubLinkIfNeeded();
    /** Message thread: forgets the unit of the hub left and restarts a started link. */
    void moveToHubAddress (const juce::String& address);
    void restartHubLink (const juce::String& address);
    void setHubAddressInUse (const juce::String& address);
    juce::String getHubAddressInUse() const;
    /** Send thread, at each connection attempt. */
    std::string getHubAddressForAttempt();
    /** Message thread. */
    void sharedHubAddressChanged() override;
    void handleControlChanged (int controlId, uint16_t value);

    PostedCallGuard<KolvarControlAudioProcessor> postedCalls { *this };
    juce::Uuid instanceUuid;
    std::atomic<bool> shuttingDown { false };
    std::atomic<bool> presetLoading { false };
    std::atomic<bool> stateRestored { false }; // the host has handed back a state
    juce::Value hubAddressValue;
    const int hubPort;
    juce::CriticalSection hubAddressLock;
    juce::String hubAddressInUse;                   // guarded by hubAddressLock; empty until the link starts
    std::atomic<uint32_t> followedHubAddress { 0 }; // the number of the shared address the link uses
    std::unique_ptr<PvnPresetHandler> presetHandler;
    HubConnection hubConnection;
    PresetTracker presetTracker;
    // Refers to parameterSet and changeWatch, made further down: none uses another before all exist.
    SettingsCompare settingsCompare { parameterSet, presetTracker, changeWatch,
                                      [this] (auto& name, auto& values)
                                      {
                                          return lookUpPreset (name, values);
                                      } };
    EditorConnection editorConnection { presetTracker, settingsCompare };
    HardwareClaim hardwareClaim;
    juce::CriticalSection hubLinkLock; // starting, stopping and restarting hubConnection
    juce::AudioProcessorValueTreeState parameters;
    ParameterSet parameterSet { parameters, hubConnection };
    // Watches the parameter tree from the constructor on, and goes before it; the slots look at the
    // values in a call posted to the message thread.
    ParameterChangeWatch changeWatch { [this]
                                       {
                                           postedCalls.post ([] (KolvarControlAudioProcessor& processor)
                                                             { processor.settingsCompare.valuesTaken(); });
                                       } };
    HardwareGestures hardwareGestures { parameterSet };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvarControlAudioProcessor)
};
