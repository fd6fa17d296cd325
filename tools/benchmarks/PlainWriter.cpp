/*
 * Opens a loopback socket with no delay and sends single control frames built by
 * writeControlChange.
 */
#include "PlainWriter.h"

#include "hub/FrameWriter.h"

#include <array>

PlainWriter::PlainWriter (int port)
    : socket (Poco::Net::SocketAddress ("127.0.0.1", Poco::UInt16 (port)))
{
    socket.setNoDelay (true);
}

bool PlainWriter::sendControl (uint8_t id, uint16_t value)
{
    std::array<uint8_t, 28> frame;
    const auto size = writeControlChange (frame.data(), id, value);
    // The result is true only when the whole frame was sent in one call.
    return socket.sendBytes (frame.data(), size) == size;
}
