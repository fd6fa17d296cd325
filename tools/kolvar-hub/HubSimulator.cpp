#include "HubSimulator.h"

#include "HubFrameBuilder.h"
#include "MeterModel.h"
#include "hub/HubSocket.h"

#include <Poco/Net/NetException.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr size_t maxConnections = 256;
constexpr auto idlePollTimeout = std::chrono::milliseconds (100);
constexpr long sendTimeoutSeconds = 2;

std::string timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const auto time = std::chrono::system_clock::to_time_t (now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds> (now.time_since_epoch()).count() % 1000;
    std::tm local {};
    localtime_r (&time, &local);
    char text[32];
    std::snprintf (text, sizeof (text), "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, int (ms));
    return text;
}

void sendAll (Poco::Net::StreamSocket& socket, const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;

    while (sent < bytes.size())
    {
        const auto result =
            socket.sendBytes (bytes.data() + sent, static_cast<int> (bytes.size() - sent), HubSocket::sendFlags);

        if (result <= 0)
            throw Poco::Net::NetException ("send made no progress");

        sent += static_cast<size_t> (result);
    }
}

void shutDown (Poco::Net::StreamSocket& socket)
{
    try
    {
        socket.shutdown();
    }
    catch (const Poco::Exception&)
    {
        // Already down.
    }
}
} // namespace

HubSimulator::HubSimulator (Options optionsToUse)
    : options (std::move (optionsToUse))
{
    for (const auto& name : options.unitNames)
        units.push_back (makeUnit (name));
}

HubSimulator::~HubSimulator() { stop(); }

void HubSimulator::setTrace (TraceFunction function) { traceFunction = std::move (function); }

void HubSimulator::setMessageObserver (MessageObserver observer) { messageObserver = std::move (observer); }

void HubSimulator::start()
{
    if (thread.joinable())
        return;

    server = Poco::Net::ServerSocket();
    // Address reuse lets the hub start again at once on its port; port sharing would hide a second hub.
    server.bind (Poco::Net::SocketAddress (options.bindAddress, static_cast<Poco::UInt16> (options.port)), true, false);
    server.listen (64);
    boundPort = server.address().port();
    pollSet.add (server, Poco::Net::PollSet::POLL_READ);

    stopping = false;
    startTime = Clock::now();
    nextMeterTime = startTime;
    thread = std::thread ([this] { serve(); });
    trace ("listening on " + server.address().toString());
}

void HubSimulator::stop()
{
    if (!thread.joinable())
        return;

    stopping = true;
    thread.join();
}

//==============================================================================
std::vector<HubSimulator::Unit> HubSimulator::getUnits() const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    std::vector<Unit> copies;

    for (const auto& unit : units)
        copies.push_back (copyUnitLocked (unit));

    return copies;
}

std::optional<HubSimulator::Unit> HubSimulator::findUnit (const std::string& name) const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    const auto found = std::find_if (units.begin(), units.end(), [&] (const Unit& unit) { return unit.name == name; });

    if (found == units.end())
        return std::nullopt;

    return copyUnitLocked (*found);
}

std::vector<HubSimulator::Client> HubSimulator::getClients() const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    std::vector<Client> clients;

    for (const auto& connection : connections)
        clients.push_back (connection->info);

    return clients;
}

size_t HubSimulator::getNumRegisteredClients() const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    return static_cast<size_t> (std::count_if (connections.begin(), connections.end(),
                                               [] (const auto& connection) { return connection->info.registered; }));
}

//==============================================================================
bool HubSimulator::moveControl (const std::string& unitName, int controlId, uint16_t value)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    auto* unit = findUnitLocked (unitName);

    if (unit == nullptr || controlId < 0 || controlId >= HubProtocol::numControls)
        return false;

    unit->controls[static_cast<size_t> (controlId)] = value;

    if (auto* holder = findConnection (unit->holder))
    {
        HubFrameBuilder frame;
        send (*holder, frame.addControl (static_cast<uint8_t> (controlId), value));
    }

    notifyChange();
    return true;
}

bool HubSimulator::disconnectUnit (const std::string& unitName)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    auto* unit = findUnitLocked (unitName);

    if (unit == nullptr || !unit->connected)
        return false;

    unit->connected = false;
    const auto holderId = unit->holder;

    if (auto* holder = findConnection (holderId))
    {
        HubFrameBuilder frame;
        send (*holder, frame.addConnectionLost (unitName, HubProtocol::unitWentAway));
        holder->info.heldUnit.clear();
    }

    // The holder keeps the unit selected, to claim it again once it is back.
    unit->holder = 0;
    announce (unitName, HubProtocol::unitRemoved, holderId);
    notifyChange();
    return true;
}

bool HubSimulator::reconnectUnit (const std::string& unitName)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    auto* unit = findUnitLocked (unitName);

    if (unit == nullptr || unit->connected)
        return false;

    unit->connected = true;
    announce (unitName, HubProtocol::unitAvailable);
    notifyChange();
    return true;
}

bool HubSimulator::removeUnit (const std::string& unitName)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    auto* unit = findUnitLocked (unitName);

    if (unit == nullptr)
        return false;

    if (auto* holder = findConnection (unit->holder))
    {
        HubFrameBuilder frame;
        send (*holder, frame.addConnectionLost (unitName, HubProtocol::unitWentAway));
        holder->info.heldUnit.clear();
    }

    units.erase (units.begin() + (unit - units.data()));
    announce (unitName, HubProtocol::unitRemoved);
    notifyChange();
    return true;
}

bool HubSimulator::addUnit (const std::string& unitName)
{
    const std::lock_guard<std::mutex> lock (stateLock);

    if (unitName.empty() || unitName.size() > HubProtocol::maxReceivedNameLength ||
        findUnitLocked (unitName) != nullptr)
        return false;

    units.push_back (makeUnit (unitName));
    announce (unitName, HubProtocol::unitAvailable);
    notifyChange();
    return true;
}

void HubSimulator::setReading (bool shouldRead)
{
    std::unique_lock<std::mutex> lock (stateLock);
    readingWanted = shouldRead;

    if (thread.joinable())
        changed.wait (lock, [&] { return clientsPolled == shouldRead; });
}

void HubSimulator::dropAllConnections()
{
    const std::lock_guard<std::mutex> lock (stateLock);

    // The serving thread sees each connection end and removes it.
    for (auto& connection : connections)
        shutDown (connection->socket);
}

//==============================================================================
bool HubSimulator::waitUntil (const std::function<bool()>& condition, Milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;

    for (;;)
    {
        uint64_t seen = 0;
        {
            const std::lock_guard<std::mutex> lock (stateLock);
            seen = changeCount;
        }

        if (condition())
            return true;

        std::unique_lock<std::mutex> lock (stateLock);

        if (!changed.wait_until (lock, deadline, [&] { return changeCount != seen; }))
        {
            lock.unlock();
            return condition();
        }
    }
}

bool HubSimulator::waitForRegisteredClients (size_t count, Milliseconds timeout) const
{
    return waitUntil ([&] { return getNumRegisteredClients() >= count; }, timeout);
}

bool HubSimulator::waitForHolder (const std::string& unitName, const std::string& clientName,
                                  Milliseconds timeout) const
{
    return waitUntil (
        [&]
        {
            const auto unit = findUnit (unitName);
            return unit && unit->holderName == clientName;
        },
        timeout);
}

bool HubSimulator::waitForControl (const std::string& unitName, int controlId, uint16_t value,
                                   Milliseconds timeout) const
{
    return waitUntil (
        [&]
        {
            const auto unit = findUnit (unitName);
            return unit && controlId >= 0 && controlId < HubProtocol::numControls &&
                   unit->controls[static_cast<size_t> (controlId)] == value;
        },
        timeout);
}

HubSimulator::Options HubSimulator::onFreePort (int numUnits, double meterHz)
{
    Options options;
    options.port = 0;
    options.unitNames = makeUnitNames (numUnits);
    options.meterHz = meterHz;
    return options;
}

std::vector<std::string> HubSimulator::makeUnitNames (int count)
{
    std::vector<std::string> names;

    for (int i = 1; i <= count; ++i)
    {
        char name[16];
        std::snprintf (name, sizeof (name), "Kolvar-%03d", i % 1000);
        names.emplace_back (name);
    }

    return names;
}

HubSimulator::Unit HubSimulator::makeUnit (const std::string& name)
{
    Unit unit;
    unit.name = name;
    unit.controls = getDefaultControls();
    return unit;
}

HubSimulator::Controls HubSimulator::getDefaultControls()
{
    Controls controls {};
    controls[13] = 5;
    controls[14] = 6;
    controls[15] = 3;
    controls[16] = 2;
    controls[17] = 2;
    controls[21] = 127;
    return controls;
}

//==============================================================================
void HubSimulator::serve()
{
    while (!stopping)
    {
        try
        {
            servePass();
        }
        catch (const Poco::Exception& e)
        {
            trace ("error: " + e.displayText());
        }
    }

    closeAllConnections();
}

void HubSimulator::servePass()
{
    applyReading();

    for (const auto& [socket, mode] : pollSet.poll (getPollTimeout()))
    {
        if (socket == server)
        {
            acceptConnection();
            continue;
        }

        // Only this thread adds or removes connections, so it may look them up without the lock.
        const auto found = std::find_if (connections.begin(), connections.end(),
                                         [&] (const auto& connection) { return connection->socket == socket; });

        if (found != connections.end())
            readFrom (**found);
    }

    sendMeterReadingsWhenDue();
}

void HubSimulator::applyReading()
{
    const std::lock_guard<std::mutex> lock (stateLock);

    if (clientsPolled == readingWanted)
        return;

    for (const auto& connection : connections)
    {
        if (readingWanted)
            pollSet.add (connection->socket, Poco::Net::PollSet::POLL_READ);
        else
            pollSet.remove (connection->socket);
    }

    clientsPolled = readingWanted;
    trace (clientsPolled ? "reading again" : "not reading");
    notifyChange();
}

Poco::Timespan HubSimulator::getPollTimeout() const
{
    auto timeout = std::chrono::duration_cast<std::chrono::microseconds> (idlePollTimeout);

    if (options.meterHz > 0)
        timeout = std::clamp (std::chrono::duration_cast<std::chrono::microseconds> (nextMeterTime - Clock::now()),
                              std::chrono::microseconds (0), timeout);

    return Poco::Timespan (static_cast<Poco::Timespan::TimeDiff> (timeout.count()));
}

void HubSimulator::acceptConnection()
{
    Poco::Net::SocketAddress address;
    auto socket = server.acceptConnection (address);
    const auto acceptedAt = Clock::now();

    const std::lock_guard<std::mutex> lock (stateLock);

    if (connections.size() >= maxConnections)
    {
        socket.close();
        return;
    }

    socket.setNoDelay (true);
    socket.setSendTimeout (Poco::Timespan (sendTimeoutSeconds, 0));

    auto connection = std::make_unique<Connection>();
    connection->info.id = ++lastClientId;
    connection->info.address = address.toString();
    connection->info.connectedAt = acceptedAt;
    connection->socket = socket;

    if (clientsPolled)
        pollSet.add (socket, Poco::Net::PollSet::POLL_READ);

    trace ("client " + std::to_string (lastClientId) + " connected from " + connection->info.address);

    connections.push_back (std::move (connection));
    notifyChange();
}

void HubSimulator::readFrom (Connection& connection)
{
    uint8_t buffer[4096];
    int received = 0;

    try
    {
        received = connection.socket.receiveBytes (buffer, sizeof (buffer));
    }
    catch (const Poco::Exception&)
    {
        received = -1;
    }

    if (received <= 0)
    {
        removeConnection (connection);
        return;
    }

    const std::lock_guard<std::mutex> lock (stateLock);
    const auto frames = connection.reader.feed (buffer, static_cast<size_t> (received));
    const auto prefix = "client " + std::to_string (connection.info.id);

    if (connection.reader.getNumSkippedBytes() != connection.info.bytesSkipped)
    {
        trace (prefix + " skipped " +
               std::to_string (connection.reader.getNumSkippedBytes() - connection.info.bytesSkipped) +
               " bytes that are not a frame");
        connection.info.bytesSkipped = connection.reader.getNumSkippedBytes();
    }

    for (const auto& frame : frames)
    {
        ++connection.info.framesReceived;
        trace (prefix + " <- " + HubFrameReader::describe (frame));

        for (const auto& message : frame)
        {
            if (messageObserver)
                messageObserver (connection.info.id, message);

            handleMessage (connection, message);
        }
    }

    notifyChange();
}

void HubSimulator::removeConnection (Connection& connection)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    trace ("client " + std::to_string (connection.info.id) + " disconnected");
    releaseUnitOf (connection);

    if (clientsPolled)
        pollSet.remove (connection.socket);

    connection.socket.close();

    connections.erase (
        std::find_if (connections.begin(), connections.end(), [&] (const auto& c) { return c.get() == &connection; }));
    notifyChange();
}

void HubSimulator::closeAllConnections()
{
    const std::lock_guard<std::mutex> lock (stateLock);

    for (auto& connection : connections)
    {
        if (clientsPolled)
            pollSet.remove (connection->socket);

        connection->socket.close();
    }

    connections.clear();

    for (auto& unit : units)
        unit.holder = 0;

    pollSet.remove (server);
    server.close();
    notifyChange();
}

void HubSimulator::sendMeterReadingsWhenDue()
{
    const auto now = Clock::now();

    if (options.meterHz <= 0 || now < nextMeterTime)
        return;

    const auto period =
        std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (1.0 / options.meterHz));
    nextMeterTime = std::max (nextMeterTime + period, now);

    const std::lock_guard<std::mutex> lock (stateLock);
    const auto seconds = std::chrono::duration<double> (now - startTime).count();

    for (auto& unit : units)
    {
        if (auto* holder = findConnection (unit.holder))
        {
            unit.meterReading = computeMeterReading (unit.controls, seconds);
            HubFrameBuilder frame;
            send (*holder, frame.addControl (HubProtocol::meterControlId, unit.meterReading), false);
        }
    }
}

//==============================================================================
void HubSimulator::handleMessage (Connection& from, const HubFrameReader::Message& message)
{
    if (!message.valid)
        return;

    if (message.tag == HubProtocol::Tags::pluginRegistration)
        registerClient (from, message);
    else if (message.tag == HubProtocol::Tags::hardwareTarget)
        claimUnit (from, message.name);
    else if (message.tag == HubProtocol::Tags::controlChange)
        setControl (from, message);
}

void HubSimulator::registerClient (Connection& client, const HubFrameReader::Message& message)
{
    client.info.name = message.name;
    client.info.clientId = message.id;
    client.info.registered = true;

    HubFrameBuilder echo;
    send (client, echo.addPluginRegistration (message.name, message.id));
    sendUnitList (client);
}

void HubSimulator::claimUnit (Connection& client, const std::string& unitName)
{
    auto* unit = findUnitLocked (unitName);
    HubFrameBuilder result;

    if (!client.info.registered || unit == nullptr || !unit->connected)
    {
        send (client, result.addHardwareTarget (unitName, false));
        return;
    }

    if (unit->holder == client.info.id)
    {
        send (client, result.addHardwareTarget (unitName, true));
        return;
    }

    releaseUnitOf (client);

    if (auto* previous = findConnection (unit->holder))
    {
        HubFrameBuilder lost;
        send (*previous, lost.addConnectionLost (unitName, HubProtocol::unitReclaimed));
        previous->info.heldUnit.clear();
    }

    unit->holder = client.info.id;
    client.info.heldUnit = unitName;
    send (client, result.addHardwareTarget (unitName, true));
    announce (unitName, HubProtocol::unitClaimed, client.info.id);
}

void HubSimulator::setControl (Connection& client, const HubFrameReader::Message& message)
{
    auto* unit = findUnitLocked (client.info.heldUnit);

    if (unit != nullptr && unit->holder == client.info.id && message.control < HubProtocol::numControls)
        unit->controls[message.control] = message.id;
}

void HubSimulator::releaseUnitOf (Connection& client)
{
    auto* unit = findUnitLocked (client.info.heldUnit);
    client.info.heldUnit.clear();

    if (unit == nullptr || unit->holder != client.info.id)
        return;

    unit->holder = 0;
    announce (unit->name, HubProtocol::unitAvailable, client.info.id);
}

void HubSimulator::sendUnitList (Connection& client)
{
    HubFrameBuilder frame;

    for (const auto& unit : units)
    {
        if (!unit.connected)
            continue;

        if (frame.getSize() + HubFrameBuilder::getListEntrySize (unit.name) > HubProtocol::maxFrameSize)
        {
            send (client, frame);
            frame = HubFrameBuilder();
        }

        frame.addAvailableHardware (unit.name,
                                    unit.holder == 0 ? HubProtocol::unitAvailable : HubProtocol::unitClaimed);
    }

    if (frame.getNumSubMessages() > 0)
        send (client, frame);
}

void HubSimulator::send (Connection& client, HubFrameBuilder& frame, bool traced)
{
    const auto& bytes = frame.getBytes();

    if (traced && traceFunction)
    {
        HubFrameReader decoder;

        for (const auto& decoded : decoder.feed (bytes.data(), bytes.size()))
            trace ("client " + std::to_string (client.info.id) + " -> " + HubFrameReader::describe (decoded));
    }

    try
    {
        sendAll (client.socket, bytes);
    }
    catch (const Poco::Exception&)
    {
        // A client that cannot take its messages is dropped by the serving thread.
        shutDown (client.socket);
    }
}

void HubSimulator::announce (const std::string& unitName, uint8_t state, int exceptClient)
{
    for (auto& connection : connections)
    {
        if (connection->info.registered && connection->info.id != exceptClient)
        {
            HubFrameBuilder frame;
            send (*connection, frame.addAvailableHardware (unitName, state));
        }
    }
}

HubSimulator::Unit* HubSimulator::findUnitLocked (const std::string& name)
{
    const auto found = std::find_if (units.begin(), units.end(), [&] (const Unit& unit) { return unit.name == name; });
    return found == units.end() ? nullptr : &*found;
}

HubSimulator::Unit HubSimulator::copyUnitLocked (const Unit& unit) const
{
    auto copy = unit;
    const auto holder = std::find_if (connections.begin(), connections.end(),
                                      [&] (const auto& connection) { return connection->info.id == unit.holder; });
    copy.holderName = holder != connections.end() ? (*holder)->info.name : std::string();
    return copy;
}

HubSimulator::Connection* HubSimulator::findConnection (int clientId)
{
    const auto found = std::find_if (connections.begin(), connections.end(),
                                     [&] (const auto& connection) { return connection->info.id == clientId; });
    return found == connections.end() ? nullptr : found->get();
}

void HubSimulator::trace (const std::string& text) const
{
    if (traceFunction)
        traceFunction (timestamp() + "  " + text);
}

void HubSimulator::notifyChange()
{
    ++changeCount;
    changed.notify_all();
}
