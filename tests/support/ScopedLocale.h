#pragma once

#include <string>

/** Makes a locale the process's own in every category for its life, as a host does that takes
    the user's locale, and gives the one before back. */
class ScopedLocale
{
public:
    explicit ScopedLocale (const char* name);
    ~ScopedLocale();

    /** False when the machine has no such locale; nothing was changed then. */
    bool isSet() const noexcept { return set; }

    ScopedLocale (const ScopedLocale&) = delete;
    ScopedLocale& operator= (const ScopedLocale&) = delete;

private:
    std::string previous;
    bool set = false;
};
