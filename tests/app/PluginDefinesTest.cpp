/*
 * Checks the build's JucePlugin_ defines against the identity and registration codes the product
 * must keep, in one table of string defines and one of numbers. Each row carries the define's
 * name, so a failing EXPECT_EQ says which define differs, and the loops compare every row instead
 * of stopping at the first mismatch. The four-character codes are the same ones the AAX
 * registration test expects in each component.
 */
#include "FourCharCode.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
struct Define
{
    const char* name;
    // juce::String, so literals and defines compare by content rather than by pointer.
    juce::String actual, expected;
};

struct NumericDefine
{
    const char* name;
    // long long holds both the 32-bit four-character codes and the 0 or 1 flags without narrowing.
    long long actual, expected;
};
} // namespace

TEST (PluginDefines, NameTheProductAsHostsShowIt)
{
    // The AAX identifier is given as tokens rather than a string literal, so it is stringified
    // before the comparison; the other string defines are used as they are.
    const Define defines[] {
        { "JucePlugin_AAXIdentifier", JUCE_STRINGIFY (JucePlugin_AAXIdentifier), "com.Plovent_ProAudio.KolvarControl" },
        { "JucePlugin_Manufacturer", JucePlugin_Manufacturer, "Plovent Pro Audio" },
        { "JucePlugin_Name", JucePlugin_Name, "Kolvar Control" },
        { "JucePlugin_Desc", JucePlugin_Desc, "Kolvar Control" },
        { "JucePlugin_VersionString", JucePlugin_VersionString, "1.2.2" },
    };

    for (const auto& define : defines)
        EXPECT_EQ (define.actual, define.expected) << define.name;
}

TEST (PluginDefines, CarryTheRegistrationCodesAndFlags)
{
    const NumericDefine defines[] {
        { "JucePlugin_VersionCode", JucePlugin_VersionCode, 0x10202 },
        { "JucePlugin_AAXCategory", JucePlugin_AAXCategory, 0x2000 },
        { "JucePlugin_ManufacturerCode", JucePlugin_ManufacturerCode, fourCharCode ("Manu") },
        { "JucePlugin_PluginCode", JucePlugin_PluginCode, fourCharCode ("Czol") },
        { "JucePlugin_AAXManufacturerCode", JucePlugin_AAXManufacturerCode, fourCharCode ("Manu") },
        { "JucePlugin_AAXProductId", JucePlugin_AAXProductId, fourCharCode ("Czol") },
        { "JucePlugin_IsSynth", JucePlugin_IsSynth, 0 },
        { "JucePlugin_WantsMidiInput", JucePlugin_WantsMidiInput, 0 },
        { "JucePlugin_ProducesMidiOutput", JucePlugin_ProducesMidiOutput, 0 },
        { "JucePlugin_IsMidiEffect", JucePlugin_IsMidiEffect, 0 },
        { "JucePlugin_AAXDisableMultiMono", JucePlugin_AAXDisableMultiMono, 0 },
        { "JucePlugin_AAXDisableBypass", JucePlugin_AAXDisableBypass, 1 },
        { "JucePlugin_AAXDisableDynamicProcessing", JucePlugin_AAXDisableDynamicProcessing, 1 },
        { "JucePlugin_AAXDisableDefaultSettingsChunks", JucePlugin_AAXDisableDefaultSettingsChunks, 1 },
    };

    for (const auto& define : defines)
        EXPECT_EQ (define.actual, define.expected) << define.name;
}
