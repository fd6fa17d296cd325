#pragma once

#include <juce_core/juce_core.h>

/** Walks XML text step by step as the library's parser reads it, without building anything, and
    tells whether the parser may be given it. The parser calls itself once per nesting level, so a
    document nested deeper than any preset would overflow the stack; a document type would make it
    expand entities (into themselves, or from other files, which may never end); a processing
    instruction followed by text inside an element makes it loop for ever. Text is refused when it
    is nested too deep, declares a document type, uses an entity other than the five predefined
    ones and character references, has such an instruction, or is not a complete element. */
class XmlTextCheck
{
public:
    enum class Verdict
    {
        plausible,
        tooDeep,
        refused
    };

    /** A preset is two levels deep; anything near this is damaged data. */
    static constexpr int maximumDepth = 16;

    static Verdict check (const juce::String& text);

private:
    enum class Step
    {
        childStart,
        closed,
        contentRead,
        refused
    };

    explicit XmlTextCheck (juce::String::CharPointerType text);

    Verdict document();
    Step startTag();
    Step content();
    bool closeTag();
    bool skipSection (const char* opening, const char* closing);
    bool text();
    bool attribute();
    bool quotedString();
    bool charactersUpTo (juce::juce_wchar stop);
    bool entity();
    bool skipSpace();
    bool startsWith (const char* ascii) const;
    static bool isIdentifierChar (juce::juce_wchar c);
    static bool isSpace (juce::juce_wchar c);

    juce::String::CharPointerType input;
};
