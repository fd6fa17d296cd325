#pragma once

#include "app/aax/AaxStandInInterface.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** A stem format a host may put on a main bus, with the channel set it carries. */
struct AaxStemFormat
{
    int32_t code;
    juce::AudioChannelSet channels;

    /** Every format offered on the main buses, in the order components are registered. */
    static const std::vector<AaxStemFormat>& getAll();
};
