#pragma once

#include <cstdint>
#include <map>

/** The plug-in's control values to send to the hub, by control id, in ascending id order. */
using ControlValues = std::map<uint8_t, int16_t>;
