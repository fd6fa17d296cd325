#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

/** A text as a mail may bring it back, read a line at a time where the reader needs one, so that
    a large text costs only what is looked at: the text is never split into lines, and its bytes
    are not copied.

    What a mail adds around lines does not count: the end of line of any system, white space,
    no-break spaces (U+00A0, which HTML mail puts into runs of spaces) and quote marks at the
    start of a line ("> ", ">>", "> >", at any depth). */
class MailText
{
public:
    /** The text must outlive this object. */
    explicit MailText (const juce::String& text);

    /** A line's content begins at a byte and runs to the end of its line. */
    struct Line
    {
        size_t begin = 0;
        size_t end = 0;
    };

    /** The next line with content at or after the byte, past blank and quoted-blank lines and the
        quote marks and blanks that begin it; nothing at the end of the text. */
    std::optional<Line> nextLine (size_t from) const;

    /** The first line, at or after the byte, that begins with the word and passes the check (a
        function of the Line); found by searching for the word, so that text without it costs next
        to nothing. */
    template <typename Check>
    std::optional<Line> findLineBeginningWith (std::string_view word, size_t from, Check&& check) const
    {
        for (auto at = bytes.find (word, from); at != std::string_view::npos; at = bytes.find (word, at + 1))
        {
            if (!beginsLine (at))
                continue;

            if (const Line line { at, findLineEnd (at) }; check (line))
                return line;
        }

        return std::nullopt;
    }

    /** A line's content as it stands in the text. */
    std::string_view getBytes (const Line& line) const { return bytes.substr (line.begin, line.end - line.begin); }

    /** A line's content, no-break spaces made spaces and white space trimmed; empty for a line
        longer than any a reader wants (longestLine). */
    juce::String getText (const Line& line) const;

    /** The number of the line that holds the byte, counting from 1. */
    int getLineNumber (size_t position) const;

    /** Whether the text holds nothing but what does not count. */
    bool isBlank() const;

    /** Lines of more bytes than this are never read. */
    static constexpr size_t longestLine = 1000;

private:
    /** Whether only what does not count stands before the byte on its line. */
    bool beginsLine (size_t position) const;
    size_t findLineEnd (size_t from) const;

    std::string_view bytes;
};
