/*
 * Owns the connections of a hub's clients in connection order and looks them up by client id or by
 * socket. remove matches by the connection's address, so a caller must pass the very object the
 * list holds, not a copy.
 */
#include "HubClientList.h"

#include <algorithm>

void HubClientList::add (std::unique_ptr<HubClientConnection> connection)
{
    connections.push_back (std::move (connection));
}

void HubClientList::remove (const HubClientConnection& connection)
{
    // Erasing the unique_ptr destroys the connection, so no pointer from find or findBySocket may
    // be used after this.
    connections.erase (
        std::find_if (connections.begin(), connections.end(), [&] (const auto& c) { return c.get() == &connection; }));
}

HubClientConnection* HubClientList::find (int clientId) const
{
    const auto found = std::find_if (connections.begin(), connections.end(),
                                     [&] (const auto& connection) { return connection->info.id == clientId; });
    return found == connections.end() ? nullptr : found->get();
}

HubClientConnection* HubClientList::findBySocket (const Poco::Net::Socket& socket) const
{
    // Compares sockets with Poco's Socket equality rather than by client id.
    const auto found = std::find_if (connections.begin(), connections.end(),
                                     [&] (const auto& connection) { return connection->socket == socket; });
    return found == connections.end() ? nullptr : found->get();
}

std::vector<HubClient> HubClientList::getClients() const
{
    std::vector<HubClient> clients;

    // Copies each client's info, so the result stays valid after connections are removed.
    for (const auto& connection : connections)
        clients.push_back (connection->info);

    return clients;
}

size_t HubClientList::getNumRegistered() const
{
    return static_cast<size_t> (std::count_if (connections.begin(), connections.end(),
                                               [] (const auto& connection) { return connection->info.registered; }));
}
