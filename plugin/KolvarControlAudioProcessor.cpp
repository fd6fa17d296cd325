#include "plugin/KolvarControlAudioProcessor.h"

#include "editor/EditorSize.h"
#include "editor/KolvarControlAudioProcessorEditor.h"
#include "editor/ProcessorChangeListener.h"
#include "hub/Commands.h"
#include "plugin/AppSettings.h"
#include "plugin/KolvarParameterTable.h"
#include "plugin/RestoredParameterState.h"
#include "plugin/StateBlobReader.h"

#include <algorithm>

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
KolvarControlAudioProcessor::KolvarControlAudioProcessor (int hubPort)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      hubConnection (*this, hubPort),
      parameters (*this, nullptr, "Parameters", createParameterLayout (*this))
{
    hubAddressValue.addListener (this);
    parameters.state.setProperty ("version", JucePlugin_VersionString, nullptr);

    presetHandler = std::make_unique<PvnPresetHandler> (parameters);
    presetHandler->addListener (this);

    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
        parameters.addParameterListener (juce::String (i), this);

    if (wrapperType == wrapperType_Standalone)
        startStandaloneSession();
}

void KolvarControlAudioProcessor::startStandaloneSession()
{
    // The app restores its last state right after creating the processor. On a first
    // launch there is none: restore an empty one, so that the link starts and "-Init-" is current.
    juce::MessageManager::callAsync (
        [weakThis = juce::WeakReference<KolvarControlAudioProcessor> (this)]
        {
            if (weakThis != nullptr && !weakThis->isHubLinkStarted())
                weakThis->setStateInformation (nullptr, 0);
        });
}

KolvarControlAudioProcessor::~KolvarControlAudioProcessor()
{
    hubAddressValue.removeListener (this);
    presetHandler->removeListener (this);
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
    std::map<std::string, uint8_t> hardware;
    std::string target;
    {
        const juce::ScopedLock lock (hardwareListLock);
        hardware = availableHardware;
        target = hardware.count (selectedHardwareName) != 0 ? selectedHardwareName : std::string();
    }

    const auto presetName = getCurrentPresetName().toStdString();
    const auto& size = getEditorSize();

    const juce::ScopedLock lock (editorLock);
    auto* newEditor = new KolvarControlAudioProcessorEditor (
        *this, *presetHandler, *this, parameters, hardware, target, hubAddressValue, size.width, size.height,
        hubConnection.isRegistered(), presetName, presetModified);
    editor = newEditor;
    return newEditor;
}

int KolvarControlAudioProcessor::getNumPrograms() { return 1; }
int KolvarControlAudioProcessor::getCurrentProgram() { return 0; }
void KolvarControlAudioProcessor::setCurrentProgram (int) {}
const juce::String KolvarControlAudioProcessor::getProgramName (int) { return {}; }
void KolvarControlAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void KolvarControlAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    startHubLinkIfNeeded();

    juce::MemoryOutputStream stream (destData, true);

    // copyState flushes values that the tree has not picked up yet (host automation).
    parameters.copyState().writeToStream (stream);

    const auto selected = getSelectedHardwareName();
    stream.write (selected.c_str(), selected.size() + 1);
    stream.writeByte (presetModified ? 1 : 0);

    const auto presetName = getCurrentPresetName();
    stream.write (presetName.toRawUTF8(), presetName.getNumBytesAsUTF8() + 1);
}

void KolvarControlAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    StateBlobReader reader (data, (size_t) juce::jmax (0, sizeInBytes));

    if (const auto tree = makeRestoredParameterState (reader.readValueTree(), parameters); tree.isValid())
        parameters.replaceState (tree);

    {
        const juce::ScopedLock lock (hardwareListLock);
        selectedHardwareName = reader.readString();
    }

    presetModified = reader.readFlag();

    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = reader.readString();
    }

    restorePresetBookkeeping();
    startHubLinkIfNeeded();
}

void KolvarControlAudioProcessor::restorePresetBookkeeping()
{
    const juce::ScopedLock lock (presetLock);
    const auto useInit = currentPresetName.empty();

    if (presetModified && !useInit)
        return;

    const auto lookup = presetHandler->getPreset (useInit ? PvnPresetHandler::initPresetName
                                                          : juce::String::fromUTF8 (currentPresetName.c_str()));

    if (useInit && (!presetModified || lookup.found))
        currentPresetName = PvnPresetHandler::initPresetName;

    if (lookup.found)
        presetValues = lookup.values;
}

//==============================================================================
void KolvarControlAudioProcessor::startHubLinkIfNeeded()
{
    const juce::ScopedLock lock (hubLinkLock);

    if (hubConnection.isStarted() || shuttingDown)
        return;

    hubConnection.setHubAddress (readHubAddress().toStdString());
    hubConnection.start (instanceUuid.toString().toStdString(), hubClientId);
}

void KolvarControlAudioProcessor::restartHubLink (const juce::String& address)
{
    const juce::ScopedLock lock (hubLinkLock);

    if (shuttingDown)
        return;

    hubConnection.stop();
    hubConnection.setHubAddress (address.toStdString());
    hubConnection.start (instanceUuid.toString().toStdString(), hubClientId);
}

void KolvarControlAudioProcessor::valueChanged (juce::Value& value)
{
    if (!value.refersToSameSourceAs (hubAddressValue) && value != hubAddressValue)
        return;

    {
        const juce::ScopedLock lock (hardwareListLock);
        selectedHardwareName.clear();
    }

    withEditor (
        [] (ProcessorChangeListener& e)
        {
            e.resetHardwareList ({});
            e.setConnectionStatus (0);
        });

    restartHubLink (value.toString());
}

void KolvarControlAudioProcessor::sendAllControls()
{
    ControlValues values;

    for (int id = 0; id <= gainMeterControlId; ++id)
        if (auto* parameter = parameters.getParameter (juce::String (id)))
            values[(uint8_t) id] = (int16_t) parameter->convertFrom0to1 (parameter->getValue());

    hubConnection.sendControls (values);
}

//==============================================================================
void KolvarControlAudioProcessor::connectionStateChanged (const int& state)
{
    if (shuttingDown)
        return;

    if (state == 1)
    {
        withEditor ([] (ProcessorChangeListener& e) { e.setConnectionStatus (1); });
        return;
    }

    std::string selected;
    {
        const juce::ScopedLock lock (hardwareListLock);
        availableHardware.clear();
        selected = selectedHardwareName;
    }

    withEditor (
        [&selected] (ProcessorChangeListener& e)
        {
            e.resetHardwareList (selected);
            e.setConnectionStatus (0);
        });
}

void KolvarControlAudioProcessor::handleCommands (std::vector<std::shared_ptr<ICommand>>& commands)
{
    for (const auto& command : commands)
    {
        if (shuttingDown)
            return;

        switch ((CommandType) command->getType())
        {
            case CommandType::AvailableHardware:
            {
                const auto& c = static_cast<const AvailableHardwareCommand&> (*command);
                handleAvailableHardware (c.name, c.state);
                break;
            }
            case CommandType::HardwareTarget:
            {
                const auto& c = static_cast<const HardwareTargetCommand&> (*command);
                handleHardwareTarget (c.name, c.success);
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
                handleConnectionToHardwareLost (c.name, c.reclaimed);
                break;
            }
            case CommandType::HardwareRegistration:
            case CommandType::PluginRegistration:
                break;
        }
    }
}

void KolvarControlAudioProcessor::handleAvailableHardware (const std::string& name, uint8_t state)
{
    {
        const juce::ScopedLock lock (hardwareListLock);

        if (state == 0xFF)
        {
            availableHardware.erase (name);

            if (name == selectedHardwareName)
                selectedHardwareName.clear();
        }
        else
        {
            availableHardware[name] = state;

            if (state == 1 && name == selectedHardwareName)
                hardwareSelected (name);
            else if (!holdingHardware && state == 0 && name == selectedHardwareName)
                selectedHardwareName.clear();
        }
    }

    withEditor ([&] (ProcessorChangeListener& e) { e.updateHardwareUnit (name, state); });
}

void KolvarControlAudioProcessor::handleHardwareTarget (const std::string& name, bool success)
{
    auto confirmed = false;

    if (success)
    {
        const juce::ScopedLock lock (hardwareListLock);

        if (availableHardware.count (name) != 0)
        {
            selectedHardwareName = name;
            holdingHardware = true;
            confirmed = true;
        }
    }

    if (confirmed)
        sendAllControls();

    withEditor ([&] (ProcessorChangeListener& e) { e.hardwareTargetResult (name, success); });
}

void KolvarControlAudioProcessor::handleControlChanged (int controlId, uint16_t value)
{
    if (auto* parameter = parameters.getParameter (juce::String (controlId)))
    {
        const auto& range = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) value)));
    }
    else if (controlId == gainMeterControlId)
    {
        withEditor ([value] (ProcessorChangeListener& e) { e.setGainMeterLevel (value); });
    }
}

void KolvarControlAudioProcessor::handleConnectionToHardwareLost (const std::string& name, uint8_t reclaimed)
{
    {
        const juce::ScopedLock lock (hardwareListLock);

        if (name == selectedHardwareName)
        {
            if (reclaimed == 1)
                selectedHardwareName.clear();

            holdingHardware = false;
        }
    }

    withEditor ([&] (ProcessorChangeListener& e) { e.hardwareConnectionLost (name, reclaimed != 0); });
}

//==============================================================================
void KolvarControlAudioProcessor::hardwareSelected (const std::string& name)
{
    if (name.size() != 10)
        return;

    holdingHardware = false;
    hubConnection.sendHardwareTarget (name);
}

void KolvarControlAudioProcessor::editorOpened (ProcessorChangeListener& openedEditor)
{
    const juce::ScopedLock lock (editorLock);
    editor = &openedEditor;
}

void KolvarControlAudioProcessor::editorClosing()
{
    const juce::ScopedLock lock (editorLock);
    editor = nullptr;
}

template <typename Callback>
void KolvarControlAudioProcessor::withEditor (Callback&& callback)
{
    const juce::ScopedLock lock (editorLock);

    if (editor != nullptr)
        callback (*editor);
}

std::string KolvarControlAudioProcessor::getSelectedHardwareName() const
{
    const juce::ScopedLock lock (hardwareListLock);
    return selectedHardwareName;
}

std::map<std::string, uint8_t> KolvarControlAudioProcessor::getAvailableHardware() const
{
    const juce::ScopedLock lock (hardwareListLock);
    return availableHardware;
}

juce::String KolvarControlAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock (presetLock);
    return juce::String::fromUTF8 (currentPresetName.c_str());
}

//==============================================================================
void KolvarControlAudioProcessor::presetLoadStarting() { presetLoading = true; }

void KolvarControlAudioProcessor::presetStateReplaced()
{
    juce::MessageManager::callAsync (
        [weakThis = juce::WeakReference<KolvarControlAudioProcessor> (this)]
        {
            if (weakThis != nullptr)
                weakThis->presetLoading = false;
        });
}

void KolvarControlAudioProcessor::presetLoaded (const juce::String& name, const std::map<juce::String, int>& values)
{
    if (name.isEmpty())
        return;

    {
        const juce::ScopedLock lock (presetLock);
        modifiedParameterIds.clear();
        currentPresetName = name.toStdString();
        presetModified = false;
        presetValues = values;
    }

    sendAllControls();
}

void KolvarControlAudioProcessor::presetSaved (const juce::String& name)
{
    const juce::ScopedLock lock (presetLock);
    currentPresetName = name.toStdString();
    modifiedParameterIds.clear();
    presetModified = false;
}

void KolvarControlAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (!hubConnection.isStarted() || presetLoading)
        return;

    const auto id = juce::String (parameterIndex);
    auto* parameter = parameters.getParameter (id);
    bool wasModified = false, nowModified = false;

    {
        const juce::ScopedLock lock (presetLock);
        const auto preset = presetValues.find (id);

        if (currentPresetName.empty() || preset == presetValues.end() || parameter == nullptr)
            return;

        const auto value = (int) parameter->convertFrom0to1 (newValue);
        modifiedParameterIds.erase (std::remove (modifiedParameterIds.begin(), modifiedParameterIds.end(), id),
                                    modifiedParameterIds.end());

        if (value != preset->second)
            modifiedParameterIds.push_back (id);

        wasModified = presetModified;
        nowModified = !modifiedParameterIds.empty();
        presetModified = nowModified;
    }

    if (wasModified != nowModified)
        notifyPresetModifiedChanged (nowModified);
}

void KolvarControlAudioProcessor::notifyPresetModifiedChanged (bool nowModified)
{
    const juce::ScopedLock lock (editorLock);

    if (editor == nullptr)
        return;

    juce::MessageManager::callAsync (
        [weakThis = juce::WeakReference<KolvarControlAudioProcessor> (this), nowModified]
        {
            if (weakThis == nullptr || weakThis->presetModified != nowModified)
                return;

            const auto name = weakThis->getCurrentPresetName();
            weakThis->withEditor ([&] (ProcessorChangeListener& e)
                                  { e.setPresetName (nowModified ? name + "*" : name); });
        });
}

void KolvarControlAudioProcessor::parameterGestureChanged (int, bool) {}

void KolvarControlAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (!hubConnection.isStarted() || presetLoading)
        return;

    hubConnection.sendControl ((uint8_t) parameterID.getIntValue(), (uint16_t) (int) newValue);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new KolvarControlAudioProcessor(); }
