/*
 * Builds stamps from stat results and compares them field by field, telling whether a path still
 * leads to the same, unchanged file or folder.
 */
#include "presets/FileStamp.h"

namespace
{
// Seconds are scaled in 64 bits before the nanoseconds are added: 2 s and 5 ns give 2000000005.
int64_t nanoseconds (const struct timespec& time) { return (int64_t) time.tv_sec * 1000000000 + time.tv_nsec; }
} // namespace

FileStamp::FileStamp (const struct stat& info)
    : device (info.st_dev),
      inode (info.st_ino),
      mode (info.st_mode),
      size (info.st_size),
      modifiedNanoseconds (nanoseconds (info.st_mtim)),
      changedNanoseconds (nanoseconds (info.st_ctim))
{
}

FileStamp FileStamp::at (const std::string& path)
{
    struct stat info = {};
    // A failed stat, as for a missing path or a dangling link, gives the default stamp.
    return ::stat (path.c_str(), &info) == 0 ? FileStamp (info) : FileStamp();
}

bool FileStamp::operator== (const FileStamp& other) const noexcept
{
    return getIdentity() == other.getIdentity() && mode == other.mode && size == other.size &&
           modifiedNanoseconds == other.modifiedNanoseconds && changedNanoseconds == other.changedNanoseconds;
}
