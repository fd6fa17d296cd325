#pragma once

#include "HubClient.h"
#include "HubFrameReader.h"
#include "HubTrace.h"
#include "HubWriteScrambler.h"

#include <Poco/Net/StreamSocket.h>

#include <memory>

class HubFrameBuilder;

/** The hub's end of one client's connection: what the hub knows of the client, its socket, and
    the frames being read from it.
*/
class HubClientConnection
{
public:
    explicit HubClientConnection (const HubTrace& trace);

    /** Sends a frame, traced unless asked not to be. A client that cannot take it is shut
        down, and the serving thread then sees its connection end and removes it.
    */
    void send (HubFrameBuilder& frame, bool traced = true);

    /** Ends the connection; the serving thread sees it end and removes it. */
    void shutDown();

    HubClient info;
    Poco::Net::StreamSocket socket;
    HubFrameReader reader;
    std::unique_ptr<HubWriteScrambler> scrambler; // null: each frame in one write

private:
    const HubTrace& trace;

    HubClientConnection (const HubClientConnection&) = delete;
    HubClientConnection& operator= (const HubClientConnection&) = delete;
};
