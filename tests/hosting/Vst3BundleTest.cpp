// What a VST3 host's scanner reads from the bundle's factory before it creates anything.

#include "Vst3ModuleInfo.h"

#include <gtest/gtest.h>

TEST (Vst3Bundle, NamesItsClassesWithIdsMadeFromTheManufacturerAndProductCodes)
{
    const auto module = Vst3ModuleInfo::read (juce::File (KOLVAR_VST3_BUNDLE));
    EXPECT_EQ (module.vendor, "Plovent Pro Audio");

    // Hosts key sessions on the class ids, which end in "Manu" and "Czol": they never change.
    const std::vector<std::tuple<juce::String, juce::String>> expected {
        { "Audio Module Class", "ABCDEF019182FAEB4D616E75437A6F6C" },
        { "Component Controller Class", "ABCDEF011234ABCD4D616E75437A6F6C" },
    };
    std::vector<std::tuple<juce::String, juce::String>> found;

    for (const auto& each : module.classes)
    {
        EXPECT_EQ (each.name, "Kolvar Control") << each.category;
        found.emplace_back (each.category, each.classId);
    }

    EXPECT_EQ (found, expected);
}
