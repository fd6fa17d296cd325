#include "plugin/PresetXmlReader.h"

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
} // namespace

/** Builds the tree from expat's events, and stops expat at the first thing it refuses. */
class PresetXmlReader::Builder
{
public:
    /** A text that starts with a UTF-16 byte order mark is read as UTF-16 whatever it declares:
        editors that save a file as UTF-16 keep the declaration they found. */
    explicit Builder (bool utf16)
        : parser (XML_ParserCreate (utf16 ? "UTF-16" : nullptr), XML_ParserFree)
    {
        if (parser == nullptr)
            return;

        XML_SetUserData (parser.get(), this);
        XML_SetElementHandler (parser.get(), elementStarted, elementEnded);
        XML_SetStartDoctypeDeclHandler (parser.get(), documentTypeStarted);
    }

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

    void startElement (const XML_Char* name, const XML_Char** attributes)
    {
        if (problem.isNotEmpty())
            return;

        if ((int) open.size() >= maximumDepth)
        {
            refuse ("nested deeper than " + juce::String (maximumDepth) + " levels");
            return;
        }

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
    std::vector<juce::ValueTree> open; // the elements not yet ended, the root first
    juce::ValueTree root;
    juce::String problem;
};

PresetXmlReader::Result PresetXmlReader::read (const void* data, size_t size)
{
    if (size > maximumSize)
        return { {}, "larger than " + juce::String (maximumSize / (1024 * 1024)) + " MiB" };

    return Builder (startsWithUtf16ByteOrderMark (data, size)).parse (data, size);
}
