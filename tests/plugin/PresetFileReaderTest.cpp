// What the preset reader hands on to the library's XML parser: only text whose nesting it has
// counted as the parser will see it, and no document type; text it hands on always parses. Elements hidden where the
// parser does not look for them (comments, character data) do not count; closing tags hidden where it does not close
// anything (attribute values) do not end an element.

#include "plugin/PresetFileReader.h"

#include <gtest/gtest.h>

namespace
{
juce::String repeated (const juce::String& text, int times) { return juce::String::repeatedString (text, times); }

// nested (3) gives <a><a><a></a></a></a>, one element per level, which is the shape the depth
// limit is tested with.
juce::String nested (int depth) { return repeated ("<a>", depth) + repeated ("</a>", depth); }

// 0xFF 0xFE is the little-endian UTF-16 byte order mark. writeShort then writes each character as
// one little-endian 16-bit unit, which is enough for the plain ASCII preset used here.
juce::MemoryBlock utf16WithByteOrderMark (const juce::String& text)
{
    juce::MemoryOutputStream stream;
    stream.writeByte ((char) 0xff);
    stream.writeByte ((char) 0xfe);

    for (auto c : text)
        stream.writeShort ((short) c);

    return stream.getMemoryBlock();
}

// The length comes from getNumBytesAsUTF8, so the reader gets the UTF-8 bytes without relying on a
// terminator.
PresetFileReader::Result read (const juce::String& text)
{
    return PresetFileReader::readBytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// A preset in the form the plug-in saves it, CRLF line ends included; the UTF-16 and size test
// reuses it.
constexpr const char* written = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters version=\"1.2.2\">\r\n"
                                "  <PARAM id=\"21\" value=\"200.0\"/>\r\n</Parameters>\r\n";
} // namespace

TEST (PresetFileReader, ParsesOnlyWhatItCountedAsTheParserReadsIt)
{
    // The 16 and 17 level cases put the depth limit between them. The attribute and spaced-name
    // cases each open 40 elements that must count as 40 levels, even though the text inside them
    // looks like closing tags.
    const struct
    {
        const char* what;
        juce::String text;
        // Matched as a prefix of the reader's message, so the message may carry detail after these
        // words.
        const char* problem; // nullptr: read
    } cases[] = {
        { "a preset as the plug-in writes it", written, nullptr },
        { "16 levels", nested (16), nullptr },
        { "17 levels", nested (17), "nested deeper" },
        { "50 000 levels", nested (50000), "nested deeper" },
        { "closing tags inside attribute values", repeated ("<a v=\"</a>\" w='/>'>", 40) + repeated ("</a>", 40),
          "nested deeper" },
        { "a space before the name", repeated ("< a>", 40) + repeated ("</a>", 40), "nested deeper" },
        { "elements inside comments and character data",
          "<Parameters><!-- " + nested (40) + " --><![CDATA[" + nested (40) + "]]><?pi " + nested (40) +
              " ?></Parameters>",
          nullptr },
        { "predefined entities and character references",
          "<Parameters name=\"&amp;&LT;&gt;&quot;&apos;&#65;&#x42;\">&amp;&#169;</Parameters>", nullptr },
        { "an instruction before text, which the parser would read for ever", "<Parameters><?pi?>text</Parameters>",
          "not XML" },
        { "an instruction before an element", "<Parameters><?pi?><PARAM/></Parameters>", nullptr },
        { "an entity of a document type", "<Parameters>&e;</Parameters>", "not XML" },
        { "a document type", "<!DOCTYPE Parameters [<!ENTITY e \"x\">]><Parameters/>", "not XML" },
        { "an unfinished element", repeated ("<a>", 5), "not XML" },
        { "an attribute without quotes", "<Parameters v=1/>", "not XML" },
        { "no element at all", "just words", "not XML" },
        { "nothing", "", "not XML" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = read (c.text);

        // A case that reads must give an empty problem and text the library parser accepts. A
        // refused case must give empty text and a problem beginning with the expected words.
        if (c.problem == nullptr)
        {
            EXPECT_TRUE (result.problem.isEmpty()) << result.problem;
            EXPECT_NE (juce::parseXML (result.text), nullptr);
        }
        else
        {
            EXPECT_TRUE (result.text.isEmpty());
            EXPECT_TRUE (result.problem.startsWith (c.problem)) << result.problem;
        }
    }
}

TEST (PresetFileReader, ReadsUtf16AndRefusesMoreThanAMebibyte)
{
    // The UTF-16 copy must come back as text the parser reads, down to parameter 21's value of
    // 200.0.
    const auto utf16 = utf16WithByteOrderMark (written);
    const auto fromUtf16 = juce::parseXML (PresetFileReader::readBytes (utf16.getData(), utf16.getSize()).text);
    ASSERT_NE (fromUtf16, nullptr);
    EXPECT_EQ (fromUtf16->getChildByAttribute ("id", "21")->getStringAttribute ("value"), "200.0");

    // Appending maximumSize spaces pushes the file past the limit by the preset's own length.
    // Since the content is otherwise valid, the refusal can only be about size.
    const auto padded = juce::String (written) + repeated (" ", (int) PresetFileReader::maximumSize);
    EXPECT_TRUE (read (padded).text.isEmpty());
    EXPECT_TRUE (read (padded).problem.startsWith ("larger than"));
}
