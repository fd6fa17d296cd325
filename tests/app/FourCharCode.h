#pragma once

#include <cstdint>

/** A four-character code as hosts store it: the first character in the highest byte. */
constexpr int32_t fourCharCode (const char (&code)[5])
{
    return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
}
