/*
 * Runs the plug-in instance. Its parameter tree is tied to the hub link, to HardwareClaim for the
 * unit, and to HardwareGestures for moves made on the unit. Hub commands arrive in handleCommands
 * and are routed to the claim or the gestures. The host's state holds the tree, the selected unit,
 * the preset mark and the compare slots, in that order. The hub address follows both a
 * per-instance value and an address shared between processes. hubLinkLock and shuttingDown keep
 * the link from starting again once destruction has begun.
 */
#include "plugin/KolvarControlAudioProcessor.h"

#include "hub/Commands.h"
#include "plugin/KolvarParameterTable.h"
#include "plugin/ParameterStep.h"
#include "plugin/ProcessorChangeListener.h"
#include "plugin/RestoredParameterState.h"
#include "plugin/StateBlobReader.h"
#include "settings/AppSettings.h"

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (int index)
{
    const auto& entry = KolvarParameterTable::entries[(size_t) index];
    // Each parameter's ID is its index as text, which parameterChanged parses back with
    // getIntValue.
    const juce::ParameterID id { juce::String (index), 1 };

    switch (entry.kind)
    {
        case KolvarParameterTable::Kind::toggle:
            return std::make_unique<juce::AudioParameterBool> (id, entry.name, entry.defaultValue != 0);

        case KolvarParameterTable::Kind::choice:
        {
            juce::StringArray options;
            // Every choice entry takes its options from saturationSecondOptions.
            for (auto* option : KolvarParameterTable::saturationSecondOptions)
                options.add (option);
            return std::make_unique<juce::AudioParameterChoice> (id, entry.name, options, entry.defaultValue);
        }

        case KolvarParameterTable::Kind::stepped:
            break;
    }

    // Stepped entries, and any kind not handled above, become integers from 0 to entry.maximum.
    return std::make_unique<juce::AudioParameterInt> (id, entry.name, 0, entry.maximum, entry.defaultValue);
}
} // namespace

//==============================================================================
KolvarControlAudioProcessor::KolvarControlAudioProcessor (int port, const HubLinkTimings& hubLinkTimings)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      hubPort (port),
      hubConnection (*this, port, hubLinkTimings),
      hardwareClaim (hubConnection, editorConnection, hubLinkTimings),
      parameters (*this, nullptr, KolvarParameterTable::stateType, createParameterLayout (*this))
{
    hubAddressValue.addListener (this);
    hubConnection.setHubAddressSource ([this] { return getHubAddressForAttempt(); });
    SharedHubAddress::getInstance().addListener (*this);
    parameters.state.setProperty ("version", JucePlugin_VersionString, nullptr);

    presetHandler = std::make_unique<PvnPresetHandler> (parameters);
    presetHandler->addListener (this);

    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
        parameters.addParameterListener (juce::String (i), this);

    // Starts from the values as they are now, so that only later changes count.
    changeWatch.watch (parameters.state, parameterSet.read());

    // B starts equal to A.
    settingsCompare.copyActiveToOther();

    if (wrapperType == wrapperType_Standalone)
        startStandaloneSession();
}

void KolvarControlAudioProcessor::startStandaloneSession()
{
    // The app restores its last state right after creating the processor. On a first
    // launch there is none: restore an empty one, so that the link starts and "-Init-" is current.
    postedCalls.post (
        [] (KolvarControlAudioProcessor& processor)
        {
            // If the host restored a state before this posted call ran, setStateInformation has
            // already started the link.
            if (!processor.stateRestored)
                processor.setStateInformation (nullptr, 0);
        });
}

KolvarControlAudioProcessor::~KolvarControlAudioProcessor()
{
    // First: the list calls its listeners with its lock held, so this waits for a call under way.
    SharedHubAddress::getInstance().removeListener (*this);
    postedCalls.detach();
    hubAddressValue.removeListener (this);
    presetHandler->removeListener (this);
    // Set before the locked stop: startHubLinkIfNeeded and restartHubLink check it under the same
    // lock, so neither can start the link again.
    shuttingDown = true;

    const juce::ScopedLock lock (hubLinkLock);
    hubConnection.stop();
}

juce::AudioProcessorValueTreeState::ParameterLayout KolvarControlAudioProcessor::createParameterLayout (
    KolvarControlAudioProcessor& processor)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
    {
        auto parameter = makeParameter (i);
        // Besides the tree's listener, each parameter reports to parameterValueChanged and
        // parameterGestureChanged.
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

    // Output channels that have no matching input are silenced; the audio of the others passes
    // through untouched.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double KolvarControlAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KolvarControlAudioProcessor::acceptsMidi() const { return false; }
bool KolvarControlAudioProcessor::producesMidi() const { return false; }
bool KolvarControlAudioProcessor::isMidiEffect() const { return false; }

bool KolvarControlAudioProcessor::hasEditor() const { return false; }

juce::AudioProcessorEditor* KolvarControlAudioProcessor::createEditor() { return nullptr; }

KolvarControlAudioProcessor::EditorOpening KolvarControlAudioProcessor::prepareEditor()
{
    // Some hosts ask for the state only when the session is saved: a user who inserts the
    // plug-in and opens its window must not wait until then for the hub.
    startHubLinkIfNeeded();
    return { hardwareClaim.getView(), presetTracker.getCurrentName(), presetTracker.isModified() };
}

int KolvarControlAudioProcessor::getNumPrograms() { return 1; }
int KolvarControlAudioProcessor::getCurrentProgram() { return 0; }
void KolvarControlAudioProcessor::setCurrentProgram (int) {}
const juce::String KolvarControlAudioProcessor::getProgramName (int) { return programName; }
void KolvarControlAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void KolvarControlAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    startHubLinkIfNeeded();

    juce::MemoryOutputStream stream (destData, true);

    // copyState flushes values that the tree has not picked up yet (host automation).
    parameters.copyState().writeToStream (stream);

    const auto selected = getSelectedHardwareName();
    // Each string is written with its terminating zero byte, which is what the reader's readString
    // relies on.
    stream.write (selected.c_str(), selected.size() + 1);
    stream.writeByte (presetTracker.isModified() ? 1 : 0);

    const auto presetName = presetTracker.getCurrentName();
    stream.write (presetName.c_str(), presetName.size() + 1);

    // Past the fields every release reads: those know no slots and look no further.
    settingsCompare.writeState (stream);
}

void KolvarControlAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Set first, so that the standalone session's posted call does not restore an empty state on
    // top of this one.
    stateRestored = true;
    // A negative size is treated as zero.
    StateBlobReader reader (data, (size_t) juce::jmax (0, sizeInBytes));

    // The restored values reach the unit as one set once the restored unit is held, and never
    // the unit held until now, should the state name another.
    if (const auto tree = makeRestoredParameterState (reader.readValueTree(), parameters); tree.isValid())
    {
        parameterSet.beginWholeChange();
        parameters.replaceState (tree);
        parameterSet.endWholeChange();
    }

    // The fields are read back in the order getStateInformation writes them.
    hardwareClaim.restoreSelection (reader.readString());
    const auto modified = reader.readFlag();
    const auto presetName = reader.readString();

    presetTracker.restore (
        modified, presetName, [this] (auto& name, auto& values) { return lookUpPreset (name, values); },
        [this] (int index) { return parameterSet.read (index); });
    settingsCompare.restoreState (reader);

    // Called last, so that a link started here already knows the restored selection.
    startHubLinkIfNeeded();
}

bool KolvarControlAudioProcessor::lookUpPreset (const juce::String& name, std::map<juce::String, int>& values) const
{
    auto lookup = presetHandler->getPreset (name);
    values = std::move (lookup.values);
    return lookup.found;
}

//==============================================================================
void KolvarControlAudioProcessor::startHubLinkIfNeeded()
{
    const juce::ScopedLock lock (hubLinkLock);

    // The link is already running, or destruction has begun.
    if (hubConnection.isStarted() || shuttingDown)
        return;

    const auto shared = SharedHubAddress::getInstance().read();
    // Recording the number that was read keeps getHubAddressForAttempt from treating this address
    // as a change made by another process.
    followedHubAddress = shared.number;
    setHubAddressInUse (shared.address);
    hubConnection.start (getRegistrationName(), hubClientId);
}

void KolvarControlAudioProcessor::valueChanged (juce::Value& value)
{
    if (!value.refersToSameSourceAs (hubAddressValue) && value != hubAddressValue)
        return;

    moveToHubAddress (value.toString());
}

void KolvarControlAudioProcessor::sharedHubAddressChanged()
{
    const auto shared = SharedHubAddress::getInstance().getCurrent();
    followedHubAddress = shared.number;
    moveToHubAddress (shared.address);
}

void KolvarControlAudioProcessor::moveToHubAddress (const juce::String& address)
{
    // If the address is unchanged, the link and the unit stay as they are.
    if (address == getHubAddressInUse())
        return;

    // A link that has not started has no hub and no unit of one yet: it starts with this address.
    if (hubConnection.isStarted())
        hardwareClaim.forgetSelection();

    restartHubLink (address);
}

void KolvarControlAudioProcessor::restartHubLink (const juce::String& address)
{
    const juce::ScopedLock lock (hubLinkLock);

    if (shuttingDown)
        return;

    // The address is recorded even when the link is not running, so that a later start uses it.
    setHubAddressInUse (address);

    if (!hubConnection.isStarted())
        return;

    hubConnection.stop();
    hubConnection.start (getRegistrationName(), hubClientId);
}

void KolvarControlAudioProcessor::setHubAddressInUse (const juce::String& address)
{
    const juce::ScopedLock lock (hubAddressLock);
    hubAddressInUse = address;
}

juce::String KolvarControlAudioProcessor::getHubAddressInUse() const
{
    const juce::ScopedLock lock (hubAddressLock);
    return hubAddressInUse;
}

juce::String KolvarControlAudioProcessor::getHubLocation() const
{
    const auto address = getHubAddressInUse();
    return address.isEmpty() ? juce::String() : juce::String (HubAddress::describe (address.toStdString(), hubPort));
}

std::string KolvarControlAudioProcessor::getHubAddressForAttempt()
{
    // An address that another process saved is followed on the message thread, which forgets the
    // unit of the hub left; until then the link tries no hub, so as to claim nothing anywhere.
    if (SharedHubAddress::getInstance().read().number != followedHubAddress)
    {
        postedCalls.post ([] (KolvarControlAudioProcessor& processor) { processor.sharedHubAddressChanged(); });
        // An empty address makes this attempt try no hub.
        return {};
    }

    return getHubAddressInUse().toStdString();
}

void KolvarControlAudioProcessor::sendAllControls() { parameterSet.sendAll(); }

//==============================================================================
void KolvarControlAudioProcessor::connectionStateChanged (const int& state)
{
    if (!shuttingDown)
        hardwareClaim.linkStateChanged (state);
}

void KolvarControlAudioProcessor::handleCommands (std::vector<std::shared_ptr<ICommand>>& commands)
{
    for (const auto& command : commands)
    {
        // Checked before each command, so a batch that arrives during destruction stops partway.
        if (shuttingDown)
            return;

        switch ((CommandType) command->getType())
        {
            case CommandType::AvailableHardware:
            {
                const auto& c = static_cast<const AvailableHardwareCommand&> (*command);
                hardwareClaim.unitListed (c.name, c.state);
                break;
            }
            case CommandType::HardwareTarget:
            {
                const auto& c = static_cast<const HardwareTargetCommand&> (*command);
                hardwareClaim.claimAnswered (c.name, c.success);
                break;
            }
            case CommandType::ControlChanged:
            {
                const auto& c = static_cast<const ControlChangedCommand&> (*command);
                handleControlChanged (c.controlId, c.value);
                break;
            }
            case CommandType::ConnectionToHardwareLost:
            {
                const auto& c = static_cast<const ConnectionToHardwareLostCommand&> (*command);
                hardwareClaim.unitLost (c.name, c.reclaimed);
                break;
            }
            case CommandType::HardwareRegistration:
            case CommandType::PluginRegistration:
                break;
        }
    }
}

void KolvarControlAudioProcessor::handleControlChanged (int controlId, uint16_t value)
{
    if (controlId >= 0 && controlId < KolvarParameterTable::numParameters)
    {
        auto& parameter = parameterSet[controlId];
        const auto& range = parameter.getNormalisableRange();
        const auto legal = range.snapToLegalValue ((float) value);
        // For example, if the maximum is 10, the unit sends 12 and the parameter is already at 10:
        // the parameter does not change, so nothing is sent by the change itself, and every value
        // is sent instead.
        const auto unchanged = parameterSet.read (controlId) == (int) legal;
        hardwareGestures.move (controlId, range.convertTo0to1 (legal));

        // The unit holds a value the parameter cannot take. A parameter that changed sends its
        // value back; one that did not asks for every value, each read when it is written, so
        // that a change made meanwhile is not overtaken.
        if (unchanged && (uint16_t) (int) legal != value)
            hubConnection.sendAllControls();
    }
    else if (controlId == gainMeterControlId)
    {
        editorConnection.withEditor ([value] (ProcessorChangeListener& e) { e.setGainMeterLevel (value); });
    }
}

void KolvarControlAudioProcessor::hardwareSelected (const std::string& name) { hardwareClaim.pick (name); }

void KolvarControlAudioProcessor::editorOpened (ProcessorChangeListener& openedEditor)
{
    // The empty view makes showViewInEditor hand the editor the current view.
    editorOpened (openedEditor, { {}, presetTracker.getCurrentName(), presetTracker.isModified() });
}

void KolvarControlAudioProcessor::editorOpened (ProcessorChangeListener& openedEditor, const EditorOpening& shown)
{
    editorConnection.open (openedEditor, shown.presetName, shown.presetModified);

    // Whatever changed while it was built reaches it now.
    hardwareClaim.showViewInEditor();
}

void KolvarControlAudioProcessor::editorClosing() { editorConnection.close(); }

juce::String KolvarControlAudioProcessor::getCurrentPresetName() const
{
    return juce::String::fromUTF8 (presetTracker.getCurrentName().c_str());
}

//==============================================================================
void KolvarControlAudioProcessor::presetLoadStarting()
{
    // While this is set, parameterValueChanged keeps the preset mark from counting the load's own
    // changes.
    presetLoading = true;
    parameterSet.beginWholeChange();
}

void KolvarControlAudioProcessor::presetStateReplaced()
{
    // The replacement has notified every parameter by now: a change made from here on is a
    // change of its own.
    presetLoading = false;
    parameterSet.endWholeChange();
}

void KolvarControlAudioProcessor::presetLoaded (const juce::String& name, const std::map<juce::String, int>& values)
{
    // A load that reports no name leaves the mark, the compare slots and the unit as they are.
    if (name.isEmpty())
        return;

    presetTracker.presetApplied (name, values);
    settingsCompare.valuesReplaced();
    sendAllControls();
}

void KolvarControlAudioProcessor::presetSaved (const juce::String& name)
{
    // From now on the mark compares against what was just saved.
    presetTracker.presetApplied (name, presetHandler->getPreset (name).values);
}

void KolvarControlAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (parameterIndex < 0 || parameterIndex >= KolvarParameterTable::numParameters)
        return;

    const auto step = ParameterStep::ofNormalised (parameterSet[parameterIndex], newValue);
    changeWatch.stepChanged (parameterIndex, step);

    // Changes made before the link starts, such as a restore, do not mark the preset as modified.
    if (hubConnection.isStarted() && !presetLoading)
        presetTracker.parameterChanged (parameterIndex, step);
}

void KolvarControlAudioProcessor::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    changeWatch.gestureChanged (parameterIndex, gestureIsStarting);

    // The change watch sees every index, but the gestures see only indices within the table.
    if (parameterIndex >= 0 && parameterIndex < KolvarParameterTable::numParameters)
        hardwareGestures.gestureChanged (parameterIndex, gestureIsStarting);
}

void KolvarControlAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto index = parameterID.getIntValue();
    // The tree reports a real value, so the step is derived with ofReal, not ofNormalised.
    parameterSet.parameterChanged (index, ParameterStep::ofReal (parameterSet[index], newValue));
}
