#include "presets/PresetXmlReader.h"

#include <expat.h>

#include <memory>
#include <vector>

namespace
{
bool startsWithUtf16ByteOrderMark (const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    return size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
}

/** Whether expat read the text as UTF-8: it does unless the text declares another encoding,
    starts with a UTF-16 byte order mark, or starts with a character of two bytes, one of them 0
    (UTF-16 without a mark). */
bool isReadAsUtf8 (const void* data, size_t size, const juce::String& declaredEncoding)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    return (declaredEncoding.isEmpty() || declaredEncoding.equalsIgnoreCase ("UTF-8")) &&
           !startsWithUtf16ByteOrderMark (data, size) && !(size >= 2 && (bytes[0] == 0 || bytes[1] == 0));
}
} // namespace

/** Follows expat's events, building the tree or only counting levels, and stops expat at the
    first thing it refuses. */
class PresetXmlReader::Builder
{
public:
    /** A text that starts with a UTF-16 byte order mark is read as UTF-16 whatever it declares:
        editors that save a file as UTF-16 keep the declaration they found. */
    Builder (bool utf16, bool buildingTree)
        : parser (XML_ParserCreate (utf16 ? "UTF-16" : nullptr), XML_ParserFree),
          buildTree (buildingTree)
    {
        if (parser == nullptr)
            return;

        XML_SetUserData (parser.get(), this);
        XML_SetElementHandler (parser.get(), elementStarted, elementEnded);
        XML_SetStartDoctypeDeclHandler (parser.get(), documentTypeStarted);
        XML_SetXmlDeclHandler (parser.get(), declarationRead);
    }

    /** The encoding the XML declaration names; empty when it names none. */
    const juce::String& getDeclaredEncoding() const noexcept { return declaredEncoding; }

    Result parse (const void* data, size_t size)
    {
        if (parser == nullptr)
            return { {}, "cannot be read: out of memory" };

        if (XML_Parse (parser.get(), static_cast<const char*> (data), (int) size, XML_TRUE) == XML_STATUS_OK)
            return { root, {} };

        if (problem.isEmpty())
            problem = "not XML: " + juce::String (XML_ErrorString (XML_GetErrorCode (parser.get()))) + " (line " +
                      juce::String ((juce::uint64) XML_GetCurrentLineNumber (parser.get())) + ")";

        return { {}, problem };
    }

private:
    static void XMLCALL elementStarted (void* user, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<Builder*> (user)->startElement (name, attributes);
    }

    static void XMLCALL elementEnded (void* user, const XML_Char*) { static_cast<Builder*> (user)->endElement(); }

    static void XMLCALL documentTypeStarted (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        // A document type may declare entities that expand into themselves or read other files.
        static_cast<Builder*> (user)->refuse ("has a document type");
    }

    static void XMLCALL declarationRead (void* user, const XML_Char*, const XML_Char* encoding, int)
    {
        if (encoding != nullptr)
            static_cast<Builder*> (user)->declaredEncoding = juce::String::fromUTF8 (encoding);
    }

    void startElement (const XML_Char* name, const XML_Char** attributes)
    {
        if (problem.isNotEmpty())
            return;

        if (depth++ >= maximumDepth)
        {
            refuse ("nested deeper than " + juce::String (maximumDepth) + " levels");
            return;
        }

        if (!buildTree)
            return;

        juce::ValueTree element { juce::Identifier (juce::String::fromUTF8 (name)) };

        for (auto* attribute = attributes; *attribute != nullptr; attribute += 2)
            element.setProperty (juce::String::fromUTF8 (attribute[0]), juce::String::fromUTF8 (attribute[1]), nullptr);

        if (open.empty())
            root = element;
        else
            open.back().appendChild (element, nullptr);

        open.push_back (element);
    }

    void endElement()
    {
        --depth;

        // Expat may still report the end of an empty element after it was told to stop.
        if (!open.empty())
            open.pop_back();
    }

    void refuse (const juce::String& why)
    {
        problem = why;
        XML_StopParser (parser.get(), XML_FALSE);
    }

    std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser;
    const bool buildTree;
    int depth = 0;
    std::vector<juce::ValueTree> open; // while building: the elements not yet ended, the root first
    juce::ValueTree root;
    juce::String problem;
    juce::String declaredEncoding;
};

PresetXmlReader::Result PresetXmlReader::read (const void* data, size_t size) { return parse (data, size, true); }

juce::String PresetXmlReader::check (const void* data, size_t size) { return parse (data, size, false).problem; }

PresetXmlReader::Result PresetXmlReader::parse (const void* data, size_t size, bool buildTree)
{
    if (size > maximumSize)
        return { {}, "larger than " + juce::String (maximumSize / (1024 * 1024)) + " MiB" };

    const auto utf16 = startsWithUtf16ByteOrderMark (data, size);
    Builder builder (utf16, buildTree);
    auto result = builder.parse (data, size);

    if (result.problem.isNotEmpty() || isReadAsUtf8 (data, size, builder.getDeclaredEncoding()))
        return result;

    return checkedAsUtf8 (buildTree ? std::move (result) : Builder (utf16, true).parse (data, size));
}

PresetXmlReader::Result PresetXmlReader::checkedAsUtf8 (Result read)
{
    // Expat's names differ a little between encodings (U+00B5 starts a name in UTF-16 and Latin-1,
    // not in UTF-8): the preset would be listed, but never saved again.
    const auto written = read.tree.createXml()->toString();
    const auto reread = Builder (false, true).parse (written.toRawUTF8(), written.getNumBytesAsUTF8());

    if (reread.tree.isEquivalentTo (read.tree))
        return read;

    return { {}, "has a name that a preset file in UTF-8 cannot hold" };
}
