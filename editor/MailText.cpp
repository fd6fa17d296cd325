#include "editor/MailText.h"

namespace
{
bool isLineEnd (char c) { return c == '\n' || c == '\r'; }

/** White space within a line, and the quote mark. */
bool isBlankOrQuoteMark (char c) { return c == ' ' || c == '\t' || c == '>' || c == '\f' || c == '\v'; }

bool isNoBreakSpaceAt (std::string_view bytes, size_t position) { return bytes.compare (position, 2, "\xc2\xa0") == 0; }

/** The bytes that do not count at the start of a line, after a line end. */
size_t skipBlanksAndQuoteMarks (std::string_view bytes, size_t position)
{
    while (position < bytes.size())
    {
        const auto c = bytes[position];

        if (isBlankOrQuoteMark (c) || isLineEnd (c))
            ++position;
        else if (isNoBreakSpaceAt (bytes, position))
            position += 2;
        else
            break;
    }

    return position;
}
} // namespace

MailText::MailText (const juce::String& text)
    : bytes (text.toRawUTF8()) // the library's own length of a string counts its bytes one by one
{
}

bool MailText::isBlank() const { return skipBlanksAndQuoteMarks (bytes, 0) >= bytes.size(); }

size_t MailText::findLineEnd (size_t from) const
{
    for (auto position = from; position < bytes.size(); ++position)
        if (isLineEnd (bytes[position]))
            return position;

    return bytes.size();
}

std::optional<MailText::Line> MailText::nextLine (size_t from) const
{
    const auto begin = skipBlanksAndQuoteMarks (bytes, from);

    if (begin >= bytes.size())
        return std::nullopt;

    return Line { begin, findLineEnd (begin) };
}

bool MailText::beginsLine (size_t position) const
{
    // Each byte is looked at once at most: the search goes on after the word.
    while (position > 0 && !isLineEnd (bytes[position - 1]))
    {
        if (isBlankOrQuoteMark (bytes[position - 1]))
            --position;
        else if (position >= 2 && isNoBreakSpaceAt (bytes, position - 2))
            position -= 2;
        else
            return false;
    }

    return true;
}

juce::String MailText::getText (const Line& line) const
{
    if (line.end - line.begin > longestLine)
        return {};

    return juce::String::fromUTF8 (bytes.data() + line.begin, (int) (line.end - line.begin))
        .replace (juce::String::charToString ((juce::juce_wchar) 0xa0), " ")
        .trim();
}

int MailText::getLineNumber (size_t position) const
{
    // Each "\r\n", "\n" or lone "\r" ends a line.
    auto number = 1;

    for (size_t i = 0; i < position && i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++number;

    return number;
}
