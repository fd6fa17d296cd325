#pragma once

#include <cstddef>
#include <cstdint>

/** Walks bytes in the library's value-tree stream format without building anything, and
    tells how many bytes one complete tree takes, or 0 when the bytes are not a sane tree:
    truncated, counts larger than the data can hold, nested deeper than any real state, or with
    names (of trees and properties) that are not well-formed UTF-8. */
class ValueTreeStreamCheck
{
public:
    /** A parameter state is two levels deep; a tree with more levels below its root than this is
        damaged data. */
    static constexpr int maximumDepth = 16;

    static size_t measureTree (const uint8_t* data, size_t size);

private:
    ValueTreeStreamCheck (const uint8_t* data, size_t size);

    bool tree (int depth);
    bool property (int depth);
    bool value (int depth);
    bool array (int depth, size_t end);
    bool name();
    bool compressedInt (int& result);
    bool skip (size_t count);

    const uint8_t* const data;
    const size_t size;
    size_t position = 0;
};
