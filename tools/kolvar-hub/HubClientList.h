#pragma once

#include "HubClientConnection.h"

#include <memory>
#include <vector>

/** The connections of the clients a hub serves, in order of connection.

    Only the serving thread adds or removes connections; everything else happens under the
    hub's state lock, which the serving thread also takes to change the list.
*/
class HubClientList
{
public:
    using Connections = std::vector<std::unique_ptr<HubClientConnection>>;

    void add (std::unique_ptr<HubClientConnection> connection);
    void remove (const HubClientConnection& connection);
    void clear() noexcept { connections.clear(); }

    size_t size() const noexcept { return connections.size(); }
    Connections::const_iterator begin() const noexcept { return connections.begin(); }
    Connections::const_iterator end() const noexcept { return connections.end(); }

    /** The connection of the client with that id, or nullptr (there is none with id 0). */
    HubClientConnection* find (int clientId) const;
    HubClientConnection* findBySocket (const Poco::Net::Socket& socket) const;

    std::vector<HubClient> getClients() const;
    size_t getNumRegistered() const;

private:
    Connections connections;
};
