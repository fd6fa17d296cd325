#include "plugin/XmlTextCheck.h"

#include <cstring>

// Each step below reads what the library's XmlDocument reads at the same point, with the same
// character functions, so that both agree on where every element starts and ends. Where the
// parser would report an error, carry on past one or look elsewhere, the text is refused.

namespace
{
const char* const predefinedEntities[] = { "amp;", "quot;", "apos;", "lt;", "gt;" };

int length (const char* ascii) { return (int) std::strlen (ascii); }
} // namespace

XmlTextCheck::Verdict XmlTextCheck::check (const juce::String& text)
{
    return XmlTextCheck (text.getCharPointer()).document();
}

XmlTextCheck::XmlTextCheck (juce::String::CharPointerType text)
    : input (text)
{
}

XmlTextCheck::Verdict XmlTextCheck::document()
{
    // The header, comments and processing instructions, then no document type.
    if (!skipSpace() || startsWith ("<!DOCTYPE") || *input != '<')
        return Verdict::refused;

    int depth = 0;

    for (auto step = Step::childStart;;)
    {
        if (step == Step::refused)
            return Verdict::refused;

        if (step == Step::childStart)
        {
            if (++depth > maximumDepth)
                return Verdict::tooDeep;

            step = startTag();
            continue;
        }

        // The parser stops reading once the outermost element is complete.
        if (step == Step::closed && --depth == 0)
            return Verdict::plausible;

        step = content();
    }
}

XmlTextCheck::Step XmlTextCheck::startTag()
{
    ++input;

    // The parser allows white space between "<" and the name.
    if (!isIdentifierChar (*input) && (!skipSpace() || !isIdentifierChar (*input)))
        return Step::refused;

    while (isIdentifierChar (*input))
        ++input;

    for (;;)
    {
        if (!skipSpace())
            return Step::refused;

        if (*input == '/' && input[1] == '>')
        {
            input += 2;
            return Step::closed;
        }

        if (*input == '>')
        {
            ++input;
            return Step::contentRead;
        }

        if (!attribute())
            return Step::refused;
    }
}

XmlTextCheck::Step XmlTextCheck::content()
{
    const auto beforeSpace = input;

    if (!skipSpace())
        return Step::refused;

    if (*input == '<')
    {
        if (input[1] == '/')
            return closeTag() ? Step::closed : Step::refused;

        if (startsWith ("<![CDATA["))
            return skipSection ("<![CDATA[", "]]>") ? Step::contentRead : Step::refused;

        return Step::childStart;
    }

    // A block of text keeps its leading white space. The parser never gets past a processing
    // instruction that text follows: it skips it, goes back, and reads no text, again and again.
    input = beforeSpace;
    return text() && input != beforeSpace ? Step::contentRead : Step::refused;
}

bool XmlTextCheck::closeTag()
{
    const auto end = input.indexOf ((juce::juce_wchar) '>');

    if (end < 0)
        return false;

    input += end + 1;
    return true;
}

bool XmlTextCheck::skipSection (const char* opening, const char* closing)
{
    input += length (opening);
    const auto end = input.indexOf (juce::CharPointer_ASCII (closing));

    if (end < 0)
        return false;

    input += end + length (closing);
    return true;
}

bool XmlTextCheck::text()
{
    for (;;)
    {
        if (!charactersUpTo ('<'))
            return false;

        // A comment inside text is skipped; any other "<" ends the text.
        if (!startsWith ("<!--"))
            return true;

        if (!skipSection ("<!--", "-->"))
            return false;
    }
}

bool XmlTextCheck::attribute()
{
    if (!isIdentifierChar (*input))
        return false;

    while (isIdentifierChar (*input))
        ++input;

    if (!skipSpace() || *input != '=')
        return false;

    ++input;
    return skipSpace() && (*input == '"' || *input == '\'') && quotedString();
}

bool XmlTextCheck::quotedString()
{
    const auto quote = *input;
    ++input;

    if (!charactersUpTo (quote))
        return false;

    ++input;
    return true;
}

bool XmlTextCheck::charactersUpTo (juce::juce_wchar stop)
{
    for (;;)
    {
        const auto c = *input;

        if (c == stop)
            return true;

        if (c == 0)
            return false;

        if (c != '&')
            ++input;
        else if (!entity())
            return false;
    }
}

bool XmlTextCheck::entity()
{
    ++input;

    for (const auto* name : predefinedEntities)
    {
        if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length (name)) == 0)
        {
            input += length (name);
            return true;
        }
    }

    // A character reference; any other name would be looked up in a document type.
    if (*input != '#')
        return false;

    ++input;
    const auto hex = *input == 'x' || *input == 'X';

    if (hex)
        ++input;

    int digits = 0;

    for (; *input != ';'; ++input)
    {
        const auto isDigit =
            hex ? juce::CharacterFunctions::getHexDigitValue (*input) >= 0 : juce::CharacterFunctions::isDigit (*input);

        if (!isDigit || ++digits > (hex ? 8 : 12))
            return false;
    }

    ++input;
    return digits > 0;
}

bool XmlTextCheck::skipSpace()
{
    for (;;)
    {
        while (isSpace (*input))
            ++input;

        if (input.isEmpty())
            return false;

        // Comments and processing instructions count as white space.
        if (startsWith ("<!--"))
        {
            if (!skipSection ("<!--", "-->"))
                return false;
        }
        else if (startsWith ("<?"))
        {
            if (!skipSection ("<?", "?>"))
                return false;
        }
        else
        {
            return true;
        }
    }
}

bool XmlTextCheck::startsWith (const char* ascii) const
{
    return *input == (juce::juce_wchar) ascii[0] &&
           juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII (ascii), length (ascii)) == 0;
}

// Below 160 the parser tells identifier characters from a table of its own, as below. Below 128,
// white space is the six characters every locale counts; were a locale to count more, the check
// would refuse text the parser reads, never pass text the parser reads deeper.

bool XmlTextCheck::isIdentifierChar (juce::juce_wchar c)
{
    if (c >= 160)
        return juce::CharacterFunctions::isLetterOrDigit (c);

    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

bool XmlTextCheck::isSpace (juce::juce_wchar c)
{
    return c < 128 ? c == ' ' || (c >= 9 && c <= 13) : juce::CharacterFunctions::isWhitespace (c);
}
