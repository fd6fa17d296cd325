/*
 * Copies the current name before switching, since a later setlocale call may overwrite the string
 * it returned.
 */
#include "support/ScopedLocale.h"

#include <clocale>

ScopedLocale::ScopedLocale (const char* name)
    : previous (std::setlocale (LC_ALL, nullptr)),
      set (std::setlocale (LC_ALL, name) != nullptr)
{
}

ScopedLocale::~ScopedLocale() { std::setlocale (LC_ALL, previous.c_str()); }
