#pragma once

#include "HubFrameReader.h"
#include "hub/HubProtocol.h"

#include <Poco/Net/PollSet.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class HubFrameBuilder;

/** A hardware hub with simulated Kolvar units, serving plug-in instances over TCP.

    It echoes every "PLUG" registration and then lists its units with "AHWL" (1 free, 0 held).
    A registered client claims a unit with "HATG": the claim is granted even when another
    client holds the unit, which then gets "CTHL" with 1 and loses it; unknown or unplugged
    units are refused. The holder's "CTRL" values are kept per unit, and while a unit is held
    its gain-reduction reading goes to the holder as control 22. Units can be moved, unplugged,
    plugged in again, removed and added through the methods below, as a person at the hardware
    would; every change of availability is announced to all registered clients: the holder of a
    unit that goes away learns it from "CTHL" 0, everyone else from "AHWL" (0xFF for a unit
    that is gone, unplugged or removed, and 1 when it is back).

    One thread serves all connections; the methods may be called from any thread.
*/
class HubSimulator
{
public:
    using Controls = std::array<uint16_t, HubProtocol::numControls>;
    using Milliseconds = std::chrono::milliseconds;

    struct Options
    {
        std::string bindAddress { "127.0.0.1" };
        int port = HubProtocol::defaultPort; // 0 takes any free port
        std::vector<std::string> unitNames;
        double meterHz = 30.0; // 0 sends no meter readings
    };

    struct Unit
    {
        std::string name;
        bool connected = true; // false while unplugged from the hub
        Controls controls {};
        int holder = 0; // id of the holding client, 0 when free
        uint16_t meterReading = 0;
        std::string holderName; // the holder's registration name, in copies handed out
    };

    struct Client
    {
        int id = 0; // numbered from 1 in order of connection
        std::string address;
        std::string name; // the registration name
        uint16_t clientId = 0;
        bool registered = false;
        std::string heldUnit;
        size_t framesReceived = 0;
        size_t bytesSkipped = 0;
        std::chrono::steady_clock::time_point connectedAt; // when the hub accepted the connection
    };

    /** Receives trace lines, on the hub's threads. */
    using TraceFunction = std::function<void (const std::string& line)>;

    /** Sees every message received, on the serving thread; it must not call the simulator. */
    using MessageObserver = std::function<void (int clientId, const HubFrameReader::Message& message)>;

    explicit HubSimulator (Options options);
    ~HubSimulator();

    /** Both must be set before start(). */
    void setTrace (TraceFunction function);
    void setMessageObserver (MessageObserver observer);

    /** Binds and starts serving; throws a Poco::Exception when the address cannot be bound. */
    void start();
    void stop();

    /** The port actually listened on, once started. */
    int getPort() const noexcept { return boundPort; }

    std::vector<Unit> getUnits() const;
    std::optional<Unit> findUnit (const std::string& name) const;
    std::vector<Client> getClients() const;
    size_t getNumRegisteredClients() const;

    /** A control moved on the unit: stored, and sent to the holder. False for an unknown unit or id. */
    bool moveControl (const std::string& unitName, int controlId, uint16_t value);
    /** Unplugs a unit: its holder gets "CTHL" 0 and loses it, everyone else "AHWL" 0xFF; claims
        are refused until reconnected. */
    bool disconnectUnit (const std::string& unitName);
    /** Plugs an unplugged unit in again and lists it as free to everyone. */
    bool reconnectUnit (const std::string& unitName);
    /** Removes a unit: its holder gets "CTHL" 0, everyone gets "AHWL" 0xFF. */
    bool removeUnit (const std::string& unitName);
    /** Adds a unit with a new name of 1 to 64 bytes and lists it as free to everyone. */
    bool addUnit (const std::string& unitName);
    /** Closes every client connection; units held by them become free. */
    void dropAllConnections();
    /** Stops reading from the clients, as a hub that hangs would, or starts again; what they
        send piles up meanwhile. Returns once the serving thread has taken it in. */
    void setReading (bool shouldRead);

    /** Waits until the condition, checked after each change of units or clients, holds. */
    bool waitUntil (const std::function<bool()>& condition, Milliseconds timeout) const;
    bool waitForRegisteredClients (size_t count, Milliseconds timeout) const;
    /** Waits until the unit is held by the client registered under that name (empty: free). */
    bool waitForHolder (const std::string& unitName, const std::string& clientName, Milliseconds timeout) const;
    bool waitForControl (const std::string& unitName, int controlId, uint16_t value, Milliseconds timeout) const;

    /** Loopback, any free port, units named by makeUnitNames: what a test usually wants. */
    static Options onFreePort (int numUnits, double meterHz = 0.0);

    /** "Kolvar-001", "Kolvar-002", …: ten characters each. */
    static std::vector<std::string> makeUnitNames (int count);
    /** The values a new unit starts with, those of the plug-in's defaults. */
    static Controls getDefaultControls();

private:
    struct Connection
    {
        Client info;
        Poco::Net::StreamSocket socket;
        HubFrameReader reader;
    };

    static Unit makeUnit (const std::string& name);
    void serve();
    void servePass();
    void applyReading();
    Poco::Timespan getPollTimeout() const;
    void acceptConnection();
    void readFrom (Connection& connection);
    void removeConnection (Connection& connection);
    void closeAllConnections();
    void sendMeterReadingsWhenDue();

    // The following are called with the state lock held.
    void handleMessage (Connection& from, const HubFrameReader::Message& message);
    void registerClient (Connection& client, const HubFrameReader::Message& message);
    void claimUnit (Connection& client, const std::string& unitName);
    void setControl (Connection& client, const HubFrameReader::Message& message);
    void releaseUnitOf (Connection& client);
    void sendUnitList (Connection& client);
    void send (Connection& client, HubFrameBuilder& frame, bool traced = true);
    void announce (const std::string& unitName, uint8_t state, int exceptClient = 0);
    Unit* findUnitLocked (const std::string& name);
    Unit copyUnitLocked (const Unit& unit) const;
    Connection* findConnection (int clientId);
    void trace (const std::string& text) const;
    void notifyChange();

    const Options options;
    TraceFunction traceFunction;
    MessageObserver messageObserver;

    Poco::Net::ServerSocket server;
    Poco::Net::PollSet pollSet;
    std::thread thread;
    std::atomic<bool> stopping { false };
    std::atomic<int> boundPort { 0 };
    std::chrono::steady_clock::time_point startTime;
    std::chrono::steady_clock::time_point nextMeterTime;

    mutable std::mutex stateLock;
    mutable std::condition_variable changed;
    uint64_t changeCount = 0;
    std::vector<Unit> units;
    std::vector<std::unique_ptr<Connection>> connections;
    int lastClientId = 0;
    bool readingWanted = true;
    bool clientsPolled = true; // whether the serving thread reads the clients' sockets
};
