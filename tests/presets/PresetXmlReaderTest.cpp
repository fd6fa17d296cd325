// The preset reader: what XML allows is read, in every locale and encoding, into the tree the
// text holds; what no preset holds is refused whole, and a check that builds no tree says so too. A tree the plug-in
// writes as a preset reads back as the same tree, whatever names and values it holds.

#include "presets/PresetXmlReader.h"
#include "support/JucePrinters.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Joins times copies of text; zero gives an empty string. The nesting and size cases build their
// inputs from it.
std::string repeated (const std::string& text, size_t times)
{
    std::string result;

    for (size_t i = 0; i < times; ++i)
        result += text;

    return result;
}

// depth opening tags, then as many closing ones: nested (2) is "<a><a></a></a>", a tree two levels
// deep.
std::string nested (size_t depth) { return repeated ("<a>", depth) + repeated ("</a>", depth); }

// Each overload hands the raw bytes and their length to PresetXmlReader::read; the juce::String
// one first converts to UTF-8 through toStdString.
PresetXmlReader::Result read (const std::string& bytes) { return PresetXmlReader::read (bytes.data(), bytes.size()); }

PresetXmlReader::Result read (const juce::String& text) { return read (text.toStdString()); }

PresetXmlReader::Result read (const juce::MemoryBlock& bytes)
{
    return PresetXmlReader::read (bytes.getData(), bytes.getSize());
}

// The exact bytes a save writes, including the CRLF line ends and the empty line after the
// declaration.
const std::string written = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters version=\"1.2.2\">\r\n"
                            "  <PARAM id=\"21\" value=\"200.0\"/>\r\n</Parameters>\r\n";

/** A preset from another source: element and attribute names that are not ASCII. */
const std::string fromElsewhere =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters>\n  <PARAM id=\"21\" value=\"200.0\"/>\n"
    "  <Notiz Gr\xc3\xb6\xc3\x9f\x65=\"1\"/>\n  <\xce\xa3\xce\xb7\xce\xbc\xce\xb5\xce\xaf\xcf\x89\xcf\x83\xce\xb7 "
    "\xe5\x90\x8d\xe5\x89\x8d=\"x\"/>\n</Parameters>\n";

// Turns UTF-8 bytes into an identifier, so expected trees can use the same non-ASCII names the
// byte strings hold.
juce::Identifier utf8 (const char* name) { return juce::String::fromUTF8 (name); }

/** The tree that preset holds. */
juce::ValueTree fromElsewhereTree()
{
    // Children and properties are listed in the order they appear in fromElsewhere's text.
    return juce::ValueTree (
        "Parameters", {},
        { juce::ValueTree ("PARAM", { { "id", "21" }, { "value", "200.0" } }),
          juce::ValueTree ("Notiz", { { utf8 ("Gr\xc3\xb6\xc3\x9f\x65"), "1" } }),
          juce::ValueTree (utf8 ("\xce\xa3\xce\xb7\xce\xbc\xce\xb5\xce\xaf\xcf\x89\xcf\x83\xce\xb7"),
                           { { utf8 ("\xe5\x90\x8d\xe5\x89\x8d"), "x" } }) });
}

// Copies the bytes unchanged, a leading byte order mark included.
juce::MemoryBlock bytesOf (const std::string& bytes) { return { bytes.data(), bytes.size() }; }

/** The text in UTF-16 after its byte order mark, little or big end first. */
juce::MemoryBlock utf16 (const juce::String& text, bool bigEndian)
{
    juce::MemoryOutputStream stream;
    // writeShort puts the low byte first and writeShortBigEndian the high byte first, which gives
    // the two orders.
    const auto write = [&] (juce::uint16 unit)
    {
        bigEndian ? stream.writeShortBigEndian ((short) unit) : stream.writeShort ((short) unit);
    };

    // The mark comes out as FF FE or FE FF, which is how a reader tells the two orders apart.
    write (0xfeff);

    // toUTF16 gives a surrogate pair, written as two units, for each character above 0xFFFF; the
    // loop stops at the terminating zero.
    for (auto units = text.toUTF16(); *units != 0; ++units)
        write ((juce::uint16) *units);

    return stream.getMemoryBlock();
}

/** The text one byte per character; every character must be below 256. */
juce::MemoryBlock latin1 (const juce::String& text)
{
    juce::MemoryOutputStream stream;

    // The cast keeps only the low byte, which is why every character must be below 256.
    for (auto c : text)
        stream.writeByte ((char) (juce::uint8) c);

    return stream.getMemoryBlock();
}

using CharacterRange = std::pair<juce::juce_wchar, juce::juce_wchar>;

/** A character of one of the ranges, picked at random. */
juce::String randomCharacter (juce::Random& random, const std::vector<CharacterRange>& ranges)
{
    // A range is picked first, each one equally often, then a character within it, so a
    // one-character range comes up as often as a wide one. nextInt (n) gives 0 to n - 1, so last -
    // first + 1 lets last be picked.
    const auto [first, last] = ranges[(size_t) random.nextInt ((int) ranges.size())];
    return juce::String::charToString (first + (juce::juce_wchar) random.nextInt ((int) (last - first + 1)));
}

/** A random name as XML allows it: letters of several scripts, then digits, '-', '.' and '_' too. */
juce::Identifier randomName (juce::Random& random)
{
    static const std::vector<CharacterRange> letters { { 'A', 'Z' },     { 'a', 'z' },       { '_', '_' },
                                                       { 0xc0, 0xd6 },   { 0xd8, 0xf6 },     { 0x391, 0x3a1 },
                                                       { 0x410, 0x44f }, { 0x3041, 0x3094 }, { 0x4e00, 0x9fa5 } };
    static const std::vector<CharacterRange> others { { '0', '9' }, { '-', '.' } };

    // The first character always comes from letters, because a name cannot start with a digit, '-'
    // or '.'.
    auto name = randomCharacter (random, letters);

    // 0 to 7 more characters, each taken from others with a chance of 1 in 4, so names are 1 to 8
    // characters long.
    for (auto length = random.nextInt (8); length > 0; --length)
        name << randomCharacter (random, random.nextInt (4) == 0 ? others : letters);

    return name;
}

/** A random text of characters XML can hold, the ones it escapes among them. */
juce::String randomXmlText (juce::Random& random)
{
    // The ranges XML 1.0 allows, leaving out most control characters, the surrogates, 0xFFFE and
    // 0xFFFF. '&', '<' and '"' also get ranges of their own, so one pick in nine is an escaped
    // character and escaping is tried often.
    static const std::vector<CharacterRange> ranges { { 0x9, 0xa },     { 0xd, 0xd },       { 0x20, 0x7e },
                                                      { 0x7f, 0xd7ff }, { 0xe000, 0xfffd }, { 0x10000, 0x10ffff },
                                                      { '&', '&' },     { '<', '<' },       { '"', '"' } };
    juce::String text;

    // 0 to 11 characters, so empty values occur too.
    for (auto length = random.nextInt (12); length > 0; --length)
        text << randomCharacter (random, ranges);

    return text;
}

juce::ValueTree randomTree (juce::Random& random, int depth)
{
    juce::ValueTree tree (randomName (random));

    // Up to three properties; a repeated random name overwrites its earlier value, so no element
    // gets two attributes with one name.
    for (int i = random.nextInt (4); i > 0; --i)
        tree.setProperty (randomName (random), randomXmlText (random), nullptr);

    // Children are added only below depth 3, so a tree has at most four levels, well within the
    // reader's limit of 16.
    for (int i = depth < 3 ? random.nextInt (4) : 0; i > 0; --i)
        tree.appendChild (randomTree (random, depth + 1), nullptr);

    return tree;
}
} // namespace

TEST (PresetXmlReader, ReadsWhatXmlAllowsAndRefusesTheRestWholeInEveryLocale)
{
    const struct
    {
        const char* what;
        std::string text;
        const char* problem; // nullptr: read
    } cases[] = {
        { "a preset as the plug-in writes it", written, nullptr },
        { "names that are not ASCII", fromElsewhere, nullptr },
        { "16 levels", nested (16), nullptr },
        { "17 levels", nested (17), "nested deeper than 16 levels" },
        { "50 000 levels", nested (50000), "nested deeper than 16 levels" },
        { "elements inside comments, character data and instructions",
          "<Parameters><!-- " + nested (40) + " --><![CDATA[" + nested (40) + "]]><?pi " + nested (40) +
              " ?></Parameters>",
          nullptr },
        { "text after an instruction", "<Parameters><?pi?>text</Parameters>", nullptr },
        { "predefined entities and character references",
          "<Parameters name=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\">&amp;&#169;</Parameters>", nullptr },
        { "an entity nobody declared", "<Parameters>&e;</Parameters>", "not XML: undefined entity" },
        { "a document type", "<!DOCTYPE Parameters [<!ENTITY e \"x\">]><Parameters>&e;</Parameters>",
          "has a document type" },
        { "entities that expand a billion times",
          "<!DOCTYPE P [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><P v=\"&c;\"/>",
          "has a document type" },
        { "an external document type", "<!DOCTYPE Parameters SYSTEM \"/dev/zero\"><Parameters/>",
          "has a document type" },
        { "good parameters, then a broken end",
          "<Parameters><PARAM id=\"21\" value=\"200.0\"/><PARAM id=\"5\" value=\"1.0\"/></Paramet>", "not XML" },
        { "an unfinished element", repeated ("<a>", 5), "not XML" },
        { "a closing tag inside an attribute value", "<a v=\"</a>\"></a>", "not XML" },
        { "an attribute without quotes", "<Parameters v=1/>", "not XML" },
        { "a name that starts with a digit", "<Parameters><1a/></Parameters>", "not XML" },
        { "two attributes of one name", "<Parameters v=\"1\" v=\"2\"/>", "not XML" },
        { "a control character", "<Parameters v=\"&#1;\"/>", "not XML" },
        { "bytes that are not UTF-8", "<Parameters v=\"\xff\xfe\"/>", "not XML" },
        { "two roots", "<a/><b/>", "not XML" },
        { "no element at all", "just words", "not XML" },
        { "nothing", "", "not XML" },
        { "more than a mebibyte", written + repeated (" ", PresetXmlReader::maximumSize), "larger than 1 MiB" },
    };

    // Every case runs under each locale. A locale this machine lacks is reported and skipped, not
    // counted as a failure.
    for (const auto* locale : { "C", "C.UTF-8" })
    {
        const ScopedLocale scoped (locale);

        if (!scoped.isSet())
        {
            std::printf ("not checked here (this machine has no such locale): %s\n", locale);
            continue;
        }

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (locale) + ": " + c.what);
            // nested (16) reads and nested (17) is refused, so the limit is 16 levels counting the
            // root. The 40 levels inside a comment, CDATA and an instruction are not markup and do
            // not count.
            const auto result = read (c.text);
            // check must return exactly the problem text read gives, empty for a good case,
            // without building a tree.
            EXPECT_EQ (PresetXmlReader::check (c.text.data(), c.text.size()), result.problem);

            if (c.problem == nullptr)
            {
                EXPECT_TRUE (result.tree.isValid());
                EXPECT_TRUE (result.problem.isEmpty()) << result.problem;
            }
            else
            {
                EXPECT_FALSE (result.tree.isValid());
                // Only the start of the message is fixed, so a message may go on with detail, as
                // "not XML: undefined entity" does after "not XML".
                EXPECT_TRUE (result.problem.startsWith (c.problem)) << result.problem;
            }
        }
    }
}

TEST (PresetXmlReader, MakesTheTreeOfElementsAndAttributesTheTextHolds)
{
    // Only elements and attributes reach the tree. The comment, text, CDATA and instruction are
    // dropped, so the PARAM elements written inside the CDATA and the instruction are never read.
    const std::string text = "<?xml version=\"1.0\"?>\n<!-- by hand -->\n"
                             "<Parameters version=\"1.2.2\" note=\"&lt;1&gt; &amp; &#x10FFFF;&#9;&#10;x  y\">\n"
                             "  text <![CDATA[<PARAM id=\"9\"/>]]>\n"
                             "  <PARAM id=\"21\" value=\"200.0\"/><?pi <PARAM id=\"8\"/>?>\n"
                             "  <Notiz><Zeile a='1'>words</Zeile></Notiz>\n"
                             "  <PARAM value = '3' id=\"5\"/>\n"
                             "</Parameters>";

    // Character references keep the tab and line feed they name, and the two literal spaces stay
    // two: "&#9;&#10;x  y" reads as tab, line feed, x, two spaces, y.
    const auto note = "<1> & " + juce::String::charToString (0x10ffff) + "\t\nx  y";
    // Attributes keep their written order (value before id in the last PARAM), and single quotes
    // or spaces around '=' read like the usual form.
    const juce::ValueTree expected ("Parameters", { { "version", "1.2.2" }, { "note", note } },
                                    { juce::ValueTree ("PARAM", { { "id", "21" }, { "value", "200.0" } }),
                                      juce::ValueTree ("Notiz", {}, { juce::ValueTree ("Zeile", { { "a", "1" } }) }),
                                      juce::ValueTree ("PARAM", { { "value", "3" }, { "id", "5" } }) });

    const auto result = read (text);
    EXPECT_TRUE (result.tree.isEquivalentTo (expected)) << result.tree.toXmlString() << result.problem;
}

TEST (PresetXmlReader, ReadsTheEncodingTheTextDeclaresOrItsByteOrderMarkShows)
{
    // Editors that save a file as UTF-16 keep the declaration they found.
    const auto text = juce::String::fromUTF8 (fromElsewhere.data(), (int) fromElsewhere.size());
    // Declared as ISO-8859-1 and written with latin1 below, so each of its characters takes one
    // byte.
    const auto latin =
        juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                "<Parameters><Notiz Gr\xc3\xb6\xc3\x9f\x65=\"\xc3\xa9t\xc3\xa9\"/></Parameters>");
    const auto latinTree = juce::ValueTree (
        "Parameters", {},
        { juce::ValueTree ("Notiz",
                           { { utf8 ("Gr\xc3\xb6\xc3\x9f\x65"), juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9") } }) });

    // Expat lets U+00B5 start a name in UTF-16 and Latin-1 only: written in UTF-8, it would not read.
    const auto micro = juce::String::fromUTF8 ("<Parameters><PAR\xc2\xb5M/></Parameters>");
    const auto latinMicro = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + micro;

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::ValueTree expected; // invalid: refused
    } cases[] = {
        { "UTF-8 with a byte order mark", bytesOf ("\xef\xbb\xbf" + fromElsewhere), fromElsewhereTree() },
        { "UTF-16, little end first", utf16 (text, false), fromElsewhereTree() },
        { "UTF-16, big end first", utf16 (text, true), fromElsewhereTree() },
        { "ISO-8859-1 as declared", latin1 (latin), latinTree },
        { "a name only UTF-16 allows", utf16 (micro, false), {} },
        { "a name only Latin-1 allows", latin1 (latinMicro), {} },
        { "that name in UTF-8", bytesOf (micro.toStdString()), {} },
    };

    for (const auto& c : cases)
    {
        const auto result = read (c.bytes);
        // isEquivalentTo holds for two invalid trees and fails when only one is invalid, so this
        // one line also checks refused cases.
        EXPECT_TRUE (result.tree.isEquivalentTo (c.expected)) << c.what << ": " << result.problem;
        EXPECT_EQ (PresetXmlReader::check (c.bytes.getData(), c.bytes.getSize()), result.problem) << c.what;
        EXPECT_EQ (result.problem.isEmpty(), c.expected.isValid()) << c.what << ": " << result.problem;
    }
}

TEST (PresetXmlReader, AnyTreeWrittenAsAPresetReadsBackAsTheSameTree)
{
    // A fixed seed gives the same 500 trees on every run, so a failing round can be repeated.
    juce::Random random (2024);

    for (int round = 0; round < 500; ++round)
    {
        const auto tree = randomTree (random, 0);
        // createXml and toString turn the tree into text the way a save does, with the escapes XML
        // needs.
        const auto text = tree.createXml()->toString(); // as a preset is saved
        const auto result = read (text);

        // ASSERT stops at the first failing round and prints its number, the problem and the text.
        ASSERT_TRUE (result.tree.isEquivalentTo (tree)) << "round " << round << ": " << result.problem << "\n" << text;
    }
}
