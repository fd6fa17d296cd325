#pragma once

#include <Poco/Net/StreamSocket.h>

#include <cstdint>

/** Writes one control frame straight to the hub's socket, as the floor the machine sets. */
class PlainWriter
{
public:
    explicit PlainWriter (int port);

    bool sendControl (uint8_t id, uint16_t value);

private:
    Poco::Net::StreamSocket socket;
};
