#pragma once

#include "HubTestFrames.h"

#include <Poco/Net/StreamSocket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** A plain client of the hub simulator for its tests: sends frames written by the plug-in's
    writers, and decodes what the hub sends with the plug-in's decoder into command lines
    (see CommandText.h).
*/
class SimTestClient
{
public:
    explicit SimTestClient (int port);
    ~SimTestClient();

    void send (const HubTestFrames::Bytes& bytes);
    void sendRegistration (const std::string& name, uint16_t clientId = 7777);
    void sendClaim (const std::string& unitName);
    void sendControl (uint8_t controlId, uint16_t value);

    /** Registers and waits for the echo. */
    bool registerAs (const std::string& name);

    std::vector<std::string> getReceived() const;
    size_t countReceived (const std::string& command) const;
    size_t countReceivedStartingWith (const std::string& prefix) const;

    /** Waits until the command has been received count times in all. */
    bool waitFor (const std::string& command, std::chrono::milliseconds timeout, size_t count = 1) const;
    bool waitForClose (std::chrono::milliseconds timeout) const;

private:
    void read();

    Poco::Net::StreamSocket socket;
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<std::string> received;
    bool closed = false;
    std::thread reader;
};
