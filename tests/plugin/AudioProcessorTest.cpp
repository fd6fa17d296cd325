#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HostStateBlob.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> makeNoise (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (42);

    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < samples; ++s)
            buffer.setSample (c, s, random.nextFloat() * 2.0f - 1.0f);

    // A denormal must pass unchanged too: the plug-in does not process the signal.
    buffer.setSample (0, 3, 1.0e-40f);
    return buffer;
}

bool setLayout (KolvarControlAudioProcessor& processor, const juce::AudioChannelSet& in,
                const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return processor.setBusesLayout (layout);
}
} // namespace

TEST (AudioProcessor, StereoAudioPassesBitIdentical)
{
    KolvarControlAudioProcessor processor;
    ASSERT_TRUE (setLayout (processor, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    processor.prepareToPlay (48000.0, 512);

    const auto input = makeNoise (2, 512);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (c), input.getReadPointer (c), 512 * sizeof (float)), 0);
}

TEST (AudioProcessor, SurplusOutputChannelIsSilenced)
{
    KolvarControlAudioProcessor processor;
    ASSERT_TRUE (setLayout (processor, juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()));
    processor.prepareToPlay (44100.0, 256);

    const auto input = makeNoise (2, 256);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), input.getReadPointer (0), 256 * sizeof (float)), 0);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 256), 0.0f);
}

TEST (AudioProcessor, DefaultBusesAreStereoAndEveryLayoutIsAccepted)
{
    KolvarControlAudioProcessor processor;
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (setLayout (processor, juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::mono()));
}

TEST (AudioProcessor, AnswersAsTheBuildDeclaresAndIgnoresProgramChanges)
{
    // Hosts learn the name and the MIDI use from what the wrapper publishes for the build, before
    // any instance exists: an instance must answer the same, and the name is the product's.
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    EXPECT_EQ (created->getName(), juce::String (JucePlugin_Name));
    EXPECT_EQ (created->getName(), "Kolvar Control");
    EXPECT_EQ (created->acceptsMidi(), JucePlugin_WantsMidiInput != 0);
    EXPECT_EQ (created->producesMidi(), JucePlugin_ProducesMidiOutput != 0);
    EXPECT_EQ (created->isMidiEffect(), JucePlugin_IsMidiEffect != 0);

    // The one program is only there for hosts that need one, with a name for those that list it:
    // choosing or renaming it changes nothing.
    const ReservedPort noHub;
    KolvarControlAudioProcessor processor (noHub.getPort());
    ASSERT_EQ (processor.getNumPrograms(), 1);
    const auto before = saveHostState (processor);
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (saveHostState (processor), before);
    EXPECT_EQ (processor.getProgramName (processor.getCurrentProgram()), "Default");
}

TEST (AudioProcessor, StandaloneAppStartsTheLinkEvenWithoutSavedState)
{
    const ReservedPort noHub;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    KolvarControlAudioProcessor standalone (noHub.getPort());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    KolvarControlAudioProcessor hosted (noHub.getPort());

    EXPECT_FALSE (standalone.isHubLinkStarted());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return standalone.isHubLinkStarted(); }));
    EXPECT_EQ (standalone.getCurrentPresetName(), "-Init-");

    // Whatever the hosted instance might have posted would have run by now.
    ASSERT_TRUE (pumpPendingMessages());
    EXPECT_FALSE (hosted.isHubLinkStarted());
}
