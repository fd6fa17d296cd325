#include "plugin/PresetFileReader.h"

#include "plugin/XmlTextCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace
{
/** Reads as many bytes as the file held when it was looked at (fewer if it has shrunk since);
    false on an error. */
bool readAll (int fd, std::string& bytes, size_t size)
{
    bytes.resize (size);
    size_t numDone = 0;

    while (numDone < size)
    {
        const auto numRead = ::read (fd, bytes.data() + numDone, size - numDone);

        if (numRead < 0 && errno == EINTR)
            continue;

        if (numRead < 0)
            return false;

        if (numRead == 0)
            break;

        numDone += (size_t) numRead;
    }

    bytes.resize (numDone);
    return true;
}

constexpr const char* notAPreset = "not XML as presets are written";

juce::String describeSize()
{
    return "larger than " + juce::String (PresetFileReader::maximumSize / (1024 * 1024)) + " MiB";
}
} // namespace

PresetFileReader::Result PresetFileReader::skipped (const juce::String& problem)
{
    Result result;
    result.problem = problem;
    return result;
}

PresetFileReader::Result PresetFileReader::readFile (const juce::File& file)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer that may never come.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return skipped ("cannot be opened: " + juce::String (std::strerror (errno)));

    auto result = readOpenFile (fd);
    ::close (fd);
    return result;
}

PresetFileReader::Result PresetFileReader::readOpenFile (int fd)
{
    struct stat info = {};

    if (::fstat (fd, &info) != 0 || !S_ISREG (info.st_mode))
        return skipped ("not a regular file");

    if ((size_t) info.st_size > maximumSize)
        return skipped (describeSize());

    std::string bytes;

    if (!readAll (fd, bytes, (size_t) info.st_size))
        return skipped ("cannot be read: " + juce::String (std::strerror (errno)));

    auto result = readText (bytes);
    result.stamp = FileStamp (info);
    return result;
}

PresetFileReader::Result PresetFileReader::readBytes (const void* data, size_t size)
{
    return readText (std::string (static_cast<const char*> (data), size));
}

PresetFileReader::Result PresetFileReader::readText (const std::string& bytes)
{
    if (bytes.size() > maximumSize)
        return skipped (describeSize());

    // The check and the parser read the very same text. The library reads one byte past data that
    // holds nothing but a byte order mark: here that is the string's terminating zero.
    const auto text = juce::String::createStringFromData (bytes.data(), (int) bytes.size());

    switch (XmlTextCheck::check (text))
    {
        case XmlTextCheck::Verdict::tooDeep:
            return skipped ("nested deeper than " + juce::String (XmlTextCheck::maximumDepth) + " levels");
        case XmlTextCheck::Verdict::refused:
            return skipped (notAPreset);
        case XmlTextCheck::Verdict::plausible:
            break;
    }

    Result result;
    result.text = text;
    return result;
}
