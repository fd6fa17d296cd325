#pragma once

#include "HubTestFrames.h"

#include <Poco/Net/StreamSocket.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** A plain client of the hub simulator for its tests: sends frames written by the plug-in's
    writers, and decodes what the hub sends with the plug-in's decoder into command lines
    (see CommandText.h).

    Its waits look only at what is new: each waits for a line received after the line that the
    previous wait found, so that what the client saw earlier never answers a later question.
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

    /** Waits for the command among the lines after the one the previous wait found. */
    bool waitFor (const std::string& command, std::chrono::milliseconds timeout);
    /** Waits for the count-th line starting with the prefix after the one the previous wait found. */
    bool waitForStartingWith (const std::string& prefix, size_t count, std::chrono::milliseconds timeout);
    bool waitForClose (std::chrono::milliseconds timeout) const;

private:
    void read();
    bool waitForLine (const std::function<bool (const std::string&)>& matches, size_t count,
                      std::chrono::milliseconds timeout);

    Poco::Net::StreamSocket socket;
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<std::string> received;
    size_t seen = 0; // lines up to the one the last wait found
    bool closed = false;
    std::thread reader;
};
