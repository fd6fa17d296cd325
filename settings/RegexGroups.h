#pragma once

#include <juce_core/juce_core.h>

/** Searches the text for the first match of an ECMAScript regular expression. Returns the
    whole match followed by every capture group (an unmatched group as an empty string), or an
    empty array when nothing matches or the pattern is not a valid expression. */
juce::StringArray getRegexGroups (const juce::String& text, const juce::String& pattern);
