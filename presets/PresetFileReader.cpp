#include "presets/PresetFileReader.h"

#include "presets/PresetXmlReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
/** Reads as many bytes as the file held when it was looked at (fewer if it has shrunk since);
    false on an error. */
bool readAll (int fd, juce::MemoryBlock& bytes, size_t size)
{
    bytes.setSize (size);
    size_t numDone = 0;

    while (numDone < size)
    {
        const auto numRead = ::read (fd, static_cast<char*> (bytes.getData()) + numDone, size - numDone);

        if (numRead < 0 && errno == EINTR)
            continue;

        if (numRead < 0)
            return false;

        if (numRead == 0)
            break;

        numDone += (size_t) numRead;
    }

    bytes.setSize (numDone);
    return true;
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

    // One byte more than a preset may have is enough for the reader to refuse a larger file.
    juce::MemoryBlock content;

    if (!readAll (fd, content, std::min ((size_t) info.st_size, PresetXmlReader::maximumSize + 1)))
        return skipped ("cannot be read: " + juce::String (std::strerror (errno)));

    if (const auto problem = PresetXmlReader::check (content.getData(), content.getSize()); problem.isNotEmpty())
        return skipped (problem);

    return { std::move (content), {}, FileStamp (info) };
}
