#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>

/** Tells a file or folder apart from what was at its path before: which one it is (device and
    inode), its size, and when its content and its entry last changed. Adding, removing or renaming
    an entry of a folder changes the folder's stamp; so does changing its permissions. */
class FileStamp
{
public:
    FileStamp() = default;
    explicit FileStamp (const struct stat& info);

    /** What the path leads to, following links; an empty stamp when nothing can be reached there. */
    static FileStamp at (const std::string& path);

    /** When the content or the entry last changed, in nanoseconds since 1970. */
    int64_t getChangeTime() const noexcept { return changedNanoseconds; }
    bool isFolder() const noexcept { return S_ISDIR (mode); }

    /** The same for two stamps of one file or folder, whatever path led to it. */
    std::pair<dev_t, ino_t> getIdentity() const noexcept { return { device, inode }; }

    bool operator== (const FileStamp& other) const noexcept;
    bool operator!= (const FileStamp& other) const noexcept { return !operator== (other); }

private:
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedNanoseconds = 0;
};
