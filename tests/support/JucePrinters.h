#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace juce
{
/** Lets GoogleTest show a string array in a failure message as its items. */
inline void PrintTo (const StringArray& array, std::ostream* os)
{
    *os << (array.isEmpty() ? juce::String ("{}") : "{ \"" + array.joinIntoString ("\", \"") + "\" }");
}
} // namespace juce
