/*
 * Seeds come from a comma-separated environment variable when it is set, and from the fixed list
 * otherwise. describeRun prints a seed together with the variable assignment that replays it, then
 * each event on its own indented line.
 */
#include "support/Seeds.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

std::vector<unsigned> getSeeds (const char* variable, const std::vector<unsigned>& fixed)
{
    const auto* given = std::getenv (variable);

    if (given == nullptr)
        return fixed;

    std::vector<unsigned> seeds;

    // "7,12" gives {7, 12}; each 64-bit value is cast down to unsigned.
    for (const auto& seed : juce::StringArray::fromTokens (given, ",", {}))
        seeds.push_back ((unsigned) seed.getLargeIntValue());

    return seeds;
}

std::string describeRun (unsigned seed, const char* variable, const std::vector<std::string>& events)
{
    std::string text = "seed " + std::to_string (seed) + " (" + variable + "=" + std::to_string (seed) +
                       " runs it again); the events:\n";

    for (const auto& event : events)
        text += "  " + event + "\n";

    return text;
}
