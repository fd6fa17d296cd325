#pragma once

#include <cstddef>
#include <cstdint>

/** What libFuzzer calls with each input it makes, and the corpus replay with each stored input. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
