#pragma once

#include "hub/ControlValues.h"

#include <cstdint>

/** Writers of the frames the plug-in sends to the hub.

    Each writes one complete frame at the start of the caller's buffer and returns its size
    in bytes; 0 means there is nothing to send. Names are zero-terminated text, measured up to
    their terminator. The buffer must have room for the frame: 25 bytes for "PING", 28 for
    one "CTRL", 70 for "PLUG" and "HATG" with the longest names they take.
*/

/** "PLUG" with the name and client id; 0 when the name is longer than 42 bytes. */
uint16_t writePluginRegistration (uint8_t* frame, uint16_t clientId, const char* name);

/** "PING", the keep-alive. */
uint16_t writePing (uint8_t* frame);

/** "HATG" claiming the named unit; 0 when the name is longer than 43 bytes. */
uint16_t writeHardwareTarget (uint8_t* frame, const char* name);

/** One "CTRL" with a control id and its value. */
uint16_t writeControlChange (uint8_t* frame, uint8_t controlId, uint16_t value);

/** One frame holding count "CTRL" sub-messages in array order, written into a buffer of
    capacity bytes. Returns 0 when count is 0, or when the frame would not leave room to
    spare: every sub-message must start at least 28 bytes before the end of the capacity,
    and the whole frame may take at most half of it.
*/
uint16_t writeControlChanges (uint8_t* frame, const uint8_t* controlIds, const uint16_t* values, uint8_t count,
                              uint16_t capacity);

/** The values as one frame of "CTRL" sub-messages in ascending id order, into a buffer of
    1024 bytes. Returns 0 for an empty map or one that does not fit.
*/
uint16_t writeControlDump (uint8_t* frame, const ControlValues& values);
