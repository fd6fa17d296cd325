/*
 * Puts the hub together and gives other threads one interface to it: the unit rules, client list,
 * server, monitor and trace are owned here and wired up in the constructor. Queries take the
 * monitor's lock and return copies, so the caller sees one consistent moment. Changes go through
 * changeUnits(), which runs the change under the lock and wakes waiters when it succeeded. The
 * wait functions build conditions from the queries and hand them to the monitor with a timeout.
 */
#include "HubSimulator.h"

#include <cstdio>

// The server keeps references to the simulator's own options, monitor, clients, rules and trace.
HubSimulator::HubSimulator (Options optionsToUse)
    : options (std::move (optionsToUse)),
      rules (options, clients),
      server (options, monitor, clients, rules, trace)
{
}

void HubSimulator::setTrace (TraceFunction function) { trace.setFunction (std::move (function)); }

void HubSimulator::setMessageObserver (MessageObserver observer) { server.setMessageObserver (std::move (observer)); }

void HubSimulator::start() { server.start(); }

void HubSimulator::stop() { server.stop(); }

//==============================================================================
std::vector<HubSimulator::Unit> HubSimulator::getUnits() const
{
    const HubStateMonitor::ScopedLock lock (monitor.getLock());
    return rules.getUnits();
}

std::optional<HubSimulator::Unit> HubSimulator::findUnit (const std::string& name) const
{
    const HubStateMonitor::ScopedLock lock (monitor.getLock());
    return rules.findUnit (name);
}

std::vector<HubSimulator::Client> HubSimulator::getClients() const
{
    const HubStateMonitor::ScopedLock lock (monitor.getLock());
    return clients.getClients();
}

size_t HubSimulator::getNumRegisteredClients() const
{
    const HubStateMonitor::ScopedLock lock (monitor.getLock());
    return clients.getNumRegistered();
}

//==============================================================================
bool HubSimulator::moveControl (const std::string& unitName, int controlId, uint16_t value)
{
    return changeUnits ([&] { return rules.moveControl (unitName, controlId, value); });
}

bool HubSimulator::disconnectUnit (const std::string& unitName)
{
    return changeUnits ([&] { return rules.disconnectUnit (unitName); });
}

bool HubSimulator::reconnectUnit (const std::string& unitName)
{
    return changeUnits ([&] { return rules.reconnectUnit (unitName); });
}

bool HubSimulator::removeUnit (const std::string& unitName)
{
    return changeUnits ([&] { return rules.removeUnit (unitName); });
}

bool HubSimulator::addUnit (const std::string& unitName)
{
    return changeUnits ([&] { return rules.addUnit (unitName); });
}

bool HubSimulator::changeUnits (const std::function<bool()>& change)
{
    // The change runs under the state lock, so the serving thread cannot read or change units in
    // between.
    const HubStateMonitor::ScopedLock lock (monitor.getLock());

    if (!change())
        return false;

    // Waiters wake only after a change that succeeded.
    monitor.notifyChange();
    return true;
}

void HubSimulator::dropAllConnections() { server.dropAllConnections(); }

void HubSimulator::letGoneClientsGo()
{
    changeUnits (
        [this]
        {
            // The largest time point makes every kept unit due, so all are freed now whatever
            // their delay.
            rules.freeKeptUnits (HubUnitRules::Clock::time_point::max());
            return true;
        });
}

void HubSimulator::setReading (bool shouldRead) { server.setReading (shouldRead); }

//==============================================================================
bool HubSimulator::waitUntil (const std::function<bool()>& condition, Milliseconds timeout) const
{
    return monitor.waitUntil (condition, timeout);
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
            // The id is checked before indexing, so an out-of-range control just keeps waiting
            // until the timeout.
            return unit && controlId >= 0 && controlId < HubProtocol::numControls &&
                   unit->controls[static_cast<size_t> (controlId)] == value;
        },
        timeout);
}

//==============================================================================
HubSimulator::Options HubSimulator::onFreePort (int numUnits, double meterHz)
{
    Options options;
    // Port 0 lets the system choose; getPort() on the server gives the result.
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
        // i % 1000 keeps three digits, so unit 7 becomes "Kolvar-007" and the name fits the
        // buffer.
        std::snprintf (name, sizeof (name), "Kolvar-%03d", i % 1000);
        names.emplace_back (name);
    }

    return names;
}
