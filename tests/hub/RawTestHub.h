#pragma once

#include "HubTestFrames.h"
#include "kolvar-hub/HubFrameReader.h"

#include <Poco/Net/PollSet.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** A bare hub on a loopback port for communicator tests: it accepts one connection at a time,
    records every read with its arrival time, decodes the frames it gets, and answers only as
    the test tells it to. Its connections have a small receive buffer, so that a client soon
    finds its writes blocked while the hub does not read.
*/
class RawTestHub
{
public:
    using Clock = std::chrono::steady_clock;
    using Message = HubFrameReader::Message;

    struct Read
    {
        HubTestFrames::Bytes bytes;
        Clock::time_point time;
        int connection;
    };

    struct Received
    {
        Message message;
        Clock::time_point time;
        int connection;
    };

    /** Called on the hub's thread with each message received. */
    using Responder = std::function<void (RawTestHub& hub, const Message& message)>;

    /** Listens on the loopback port given, or on a free one for 0, at the loopback address given. */
    explicit RawTestHub (int port = 0, const std::string& address = "127.0.0.1");
    ~RawTestHub();

    int getPort() const noexcept { return port; }

    void setResponder (Responder responder);
    /** Answers every "PLUG" with the same name and client id. */
    void echoRegistrations();

    /** Sends bytes in one write to the current connection. */
    void send (const HubTestFrames::Bytes& bytes);
    /** Sends a "PLUG" echo with that name and id. */
    void sendRegistration (const std::string& name, uint16_t clientId);
    /** Closes the current connection from the hub's side. */
    void closeConnection();

    /** Stops reading, as a hub that hangs would, or starts again; what the client sends piles
        up meanwhile. Returns once the hub's thread has taken it in. */
    void setReading (bool shouldRead);

    int getNumConnections() const;
    std::vector<Clock::time_point> getConnectionTimes() const;
    std::vector<Read> getReads() const;
    /** The messages received with that tag, or all of them, in order of arrival. */
    std::vector<Received> getMessages (const std::string& tag = {}) const;

    bool waitForConnections (int count, std::chrono::milliseconds timeout) const;
    bool waitForMessages (const std::string& tag, size_t count, std::chrono::milliseconds timeout) const;
    bool waitForReads (size_t count, std::chrono::milliseconds timeout) const;
    bool waitForControl (uint8_t control, uint16_t value, std::chrono::milliseconds timeout) const;
    bool waitForDisconnection (std::chrono::milliseconds timeout) const;

private:
    void serve();
    void applyReading();
    void accept();
    void readConnection (const Poco::Net::Socket& ready);
    bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;

    Poco::Net::ServerSocket server;
    Poco::Net::PollSet pollSet;
    int port = 0;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    Poco::Net::StreamSocket connection; // guarded by lock
    bool connected = false;
    bool reading = true;      // what the test asked for
    bool pollingReads = true; // what the hub's thread does, both guarded by lock
    HubFrameReader reader;
    Responder responder;
    std::vector<Clock::time_point> connectionTimes;
    std::vector<Read> reads;
    std::vector<Received> messages;

    std::atomic<bool> stopping { false };
    std::thread thread;
};
