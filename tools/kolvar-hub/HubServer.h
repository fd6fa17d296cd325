#pragma once

#include "HubClientList.h"
#include "HubFrameReader.h"
#include "HubOptions.h"
#include "HubStateMonitor.h"
#include "HubTrace.h"
#include "HubUnitRules.h"

#include <Poco/Net/PollSet.h>
#include <Poco/Net/ServerSocket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

/** Serves a simulated hub's clients: listens, accepts connections, reads what the clients send
    and hands it to the unit rules, paces the meter readings, and closes connections.

    One thread serves all connections. It changes the client list and the units under the
    state lock; start() and stop() belong to the hub's owner, the rest may be called from any
    thread.
*/
class HubServer
{
public:
    /** Sees every message received, on the serving thread; it must not call the simulator. */
    using MessageObserver = std::function<void (int clientId, const HubFrameReader::Message& message)>;

    HubServer (const HubOptions& options, HubStateMonitor& monitor, HubClientList& clients, HubUnitRules& rules,
               const HubTrace& trace);
    ~HubServer();

    /** Must be set before start(). */
    void setMessageObserver (MessageObserver observer) { messageObserver = std::move (observer); }

    /** Binds and starts serving; throws a Poco::Exception when the address cannot be bound. */
    void start();
    void stop();

    /** The port actually listened on, once started. */
    int getPort() const noexcept { return boundPort; }

    /** Closes every client connection; units held by them become free. */
    void dropAllConnections();

    /** Stops reading from the clients, or starts again; returns once the serving thread has taken it in. */
    void setReading (bool shouldRead);

private:
    void serve();
    void servePass();
    void applyReading();
    Poco::Timespan getPollTimeout() const;
    void acceptConnection();
    void readFrom (HubClientConnection& connection);
    void removeConnection (HubClientConnection& connection);
    void closeAllConnections();
    void sendMeterReadingsWhenDue();
    void freeKeptUnits();

    const HubOptions& options;
    HubStateMonitor& monitor;
    HubClientList& clients;
    HubUnitRules& rules;
    const HubTrace& trace;
    MessageObserver messageObserver;

    Poco::Net::ServerSocket server;
    Poco::Net::PollSet pollSet;
    std::thread thread;
    std::atomic<bool> stopping { false };
    std::atomic<int> boundPort { 0 };
    std::chrono::steady_clock::time_point startTime;
    std::chrono::steady_clock::time_point nextMeterTime;
    std::optional<std::chrono::steady_clock::time_point> nextKeptUnitRelease; // serving thread only

    // Guarded by the state lock.
    int lastClientId = 0;
    bool readingWanted = true;
    bool clientsPolled = true; // whether the serving thread reads the clients' sockets

    HubServer (const HubServer&) = delete;
    HubServer& operator= (const HubServer&) = delete;
};
