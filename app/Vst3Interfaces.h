#pragma once

// The VST3 interfaces, declared only. Their identifiers are taken from the headers, never from the
// definitions that JUCE's VST3 wrapper links into the VST3 bundle alone, so that the shared code
// links into every format.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cstring>

namespace Vst3Interfaces
{
inline bool isIid (const Steinberg::TUID a, const Steinberg::TUID b)
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

/** The interface an object offers, with a reference for the caller; null when it offers none. */
template <typename Interface>
Interface* query (Steinberg::FUnknown* object, const Steinberg::TUID iid)
{
    void* found = nullptr;

    if (object == nullptr || object->queryInterface (iid, &found) != Steinberg::kResultOk)
        return nullptr;

    return static_cast<Interface*> (found);
}
} // namespace Vst3Interfaces
