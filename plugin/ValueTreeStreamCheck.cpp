#include "plugin/ValueTreeStreamCheck.h"

#include <cstring>

namespace
{
enum ValueMarker : uint8_t
{
    markerInt = 1,
    markerBoolTrue = 2,
    markerBoolFalse = 3,
    markerDouble = 4,
    markerString = 5,
    markerInt64 = 6,
    markerArray = 7
};

/** The lead bytes of the well-formed UTF-8 sequences longer than one byte, with the range their
    second byte must be in (which rules out overlong forms, surrogates and what lies above
    U+10FFFF); every later byte is one from 0x80 to 0xbf. */
struct LeadBytes
{
    uint8_t first, last;
    size_t length;
    uint8_t secondLow, secondHigh;
};

constexpr LeadBytes leadBytes[] = {
    { 0xc2, 0xdf, 2, 0x80, 0xbf }, { 0xe0, 0xe0, 3, 0xa0, 0xbf }, { 0xe1, 0xec, 3, 0x80, 0xbf },
    { 0xed, 0xed, 3, 0x80, 0x9f }, { 0xee, 0xef, 3, 0x80, 0xbf }, { 0xf0, 0xf0, 4, 0x90, 0xbf },
    { 0xf1, 0xf3, 4, 0x80, 0xbf }, { 0xf4, 0xf4, 4, 0x80, 0x8f },
};

/** The length of the well-formed UTF-8 sequence the bytes start with, or 0. */
size_t sequenceLength (const uint8_t* bytes, const uint8_t* end)
{
    if (bytes[0] < 0x80)
        return 1;

    for (const auto& lead : leadBytes)
    {
        if (bytes[0] < lead.first || bytes[0] > lead.last)
            continue;

        if ((size_t) (end - bytes) < lead.length || bytes[1] < lead.secondLow || bytes[1] > lead.secondHigh)
            return 0;

        for (size_t i = 2; i < lead.length; ++i)
            if (bytes[i] < 0x80 || bytes[i] > 0xbf)
                return 0;

        return lead.length;
    }

    return 0;
}

bool isWellFormedUtf8 (const uint8_t* bytes, const uint8_t* end)
{
    while (bytes < end)
    {
        const auto length = sequenceLength (bytes, end);

        if (length == 0)
            return false;

        bytes += length;
    }

    return true;
}
} // namespace

size_t ValueTreeStreamCheck::measureTree (const uint8_t* data, size_t size)
{
    ValueTreeStreamCheck check (data, size);
    return check.tree (0) ? check.position : 0;
}

ValueTreeStreamCheck::ValueTreeStreamCheck (const uint8_t* d, size_t s)
    : data (d),
      size (s)
{
}

bool ValueTreeStreamCheck::skip (size_t count)
{
    if (count > size - position)
        return false;

    position += count;
    return true;
}

bool ValueTreeStreamCheck::name()
{
    const auto* start = data + position;
    const auto* end = static_cast<const uint8_t*> (std::memchr (start, 0, size - position));

    // The library writes a name back as the UTF-8 of the characters it decoded from it: only
    // well-formed UTF-8 comes back byte for byte, so that a stream written then reads again.
    return end != nullptr && isWellFormedUtf8 (start, end) && skip ((size_t) (end - start) + 1);
}

bool ValueTreeStreamCheck::compressedInt (int& result)
{
    if (!skip (1))
        return false;

    const auto sizeByte = data[position - 1];
    const auto numBytes = (size_t) (sizeByte & 0x7f);

    if (numBytes > 4 || !skip (numBytes))
        return false;

    uint32_t magnitude = 0;
    for (size_t i = 0; i < numBytes; ++i)
        magnitude |= (uint32_t) data[position - numBytes + i] << (8 * i);

    result = (sizeByte & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
    return true;
}

bool ValueTreeStreamCheck::value (int depth)
{
    int numBytes = 0;
    if (!compressedInt (numBytes) || numBytes < 0 || (size_t) numBytes > size - position)
        return false;

    if (numBytes == 0)
        return true;

    const auto end = position + (size_t) numBytes;
    const auto marker = data[position++];
    const auto payload = end - position;

    switch (marker)
    {
        case markerInt:
            return payload == 4 && skip (payload);
        case markerBoolTrue:
        case markerBoolFalse:
            return payload == 0;
        case markerDouble:
        case markerInt64:
            return payload == 8 && skip (payload);
        case markerArray:
            return array (depth, end);
        default:
            return skip (payload);
    }
}

bool ValueTreeStreamCheck::array (int depth, size_t end)
{
    int count = 0;
    if (depth >= maximumDepth || !compressedInt (count) || count < 0 || (size_t) count > end - position)
        return false;

    for (int i = 0; i < count; ++i)
        if (!value (depth + 1) || position > end)
            return false;

    return position == end;
}

bool ValueTreeStreamCheck::property (int depth)
{
    if (position >= size)
        return false;

    // The library's reader skips the value of a property without a name.
    if (data[position] == 0)
        return skip (1);

    return name() && value (depth);
}

bool ValueTreeStreamCheck::tree (int depth)
{
    if (depth > maximumDepth || position >= size || data[position] == 0 || !name())
        return false;

    int numProperties = 0;
    if (!compressedInt (numProperties) || numProperties < 0 || (size_t) numProperties > size - position)
        return false;

    for (int i = 0; i < numProperties; ++i)
        if (!property (depth))
            return false;

    int numChildren = 0;
    if (!compressedInt (numChildren) || numChildren < 0 || (size_t) numChildren > size - position)
        return false;

    for (int i = 0; i < numChildren; ++i)
        if (!tree (depth + 1))
            return false;

    return true;
}
