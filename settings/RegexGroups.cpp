/*
 * Runs an ECMAScript search on the std::string form of the text and copies each sub-match back as
 * UTF-8. An invalid pattern throws regex_error, which yields an empty array.
 */
#include "settings/RegexGroups.h"

#include <regex>

juce::StringArray getRegexGroups (const juce::String& text, const juce::String& pattern)
{
    juce::StringArray groups;

    try
    {
        const std::regex expression (pattern.toStdString(), std::regex::ECMAScript);
        const auto subject = text.toStdString();
        std::smatch match;

        if (std::regex_search (subject, match, expression))
            for (const auto& group : match)
                groups.add (juce::String::fromUTF8 (group.str().c_str()));
    }
    catch (const std::regex_error&)
    {
        groups.clear();
    }

    return groups;
}
