#include "support/ClipboardLock.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
std::string lockPath()
{
    // Not in HOME: each test has a home of its own. One lock per display.
    std::string display = std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "";

    for (auto& c : display)
        if (c == '/' || c == ':')
            c = '_';

    return (std::filesystem::temp_directory_path() / ("kolvar-tests-clipboard" + display + ".lock")).string();
}
} // namespace

ClipboardLock::ClipboardLock()
    : descriptor (::open (lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
{
    if (descriptor >= 0)
        ::flock (descriptor, LOCK_EX);
}

ClipboardLock::~ClipboardLock()
{
    if (descriptor >= 0)
        ::close (descriptor); // also lets the lock go
}
