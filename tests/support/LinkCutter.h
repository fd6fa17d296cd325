#pragma once

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** The network between one instance and the hub, as a relay on loopback that can go silent:
    a cable pulled, a switch rebooting. While cut, nothing passes either way and a new connection
    fails at once; the hub's TCP still believes its connections alive (what it sends is taken and
    lost), so it keeps their units. Once mended, new connections pass; those from before the cut
    stay silent until endSilentConnections, when the hub sees them end, as a hub does once it
    notices that a connection has died, after reading, or not, what the instance sent last.

    Its own thread relays, and alone touches the sockets; the methods may be called from any thread. */
class LinkCutter
{
public:
    /** Listens on each address given, on one port. */
    LinkCutter (const std::string& hubAddress, int hubPort,
                const std::vector<std::string>& listenAddresses = { "127.0.0.1" });
    ~LinkCutter();

    /** The port instances connect to. */
    int getPort() const noexcept { return port; }

    void cut();
    void mend();
    bool isCut() const noexcept { return silent; }

    /** The connections made before the last cut end at the hub; with deliverLastWords, the hub
        reads first what the instance sent on them (a claim it never answered, say). */
    void endSilentConnections (bool deliverLastWords);
    bool hasSilentConnections();

private:
    struct Pair
    {
        Poco::Net::StreamSocket instance, hub;
        std::atomic<bool> silent { false }; // made before a cut: nothing passes any more
        std::atomic<bool> ended { false };  // closed: the relay lets it go
    };

    enum class EndRequest
    {
        none,
        withoutLastWords,
        withLastWords
    };

    void relay();
    void endSilentPairs();
    void relayPair (Pair& pair);
    void acceptWaiting (Poco::Net::ServerSocket& listener);
    bool forward (Poco::Net::StreamSocket& from, Poco::Net::StreamSocket& to);
    static bool drain (Poco::Net::StreamSocket& socket);

    const std::string hubAddress;
    const int hubPort;
    std::vector<Poco::Net::ServerSocket> listeners;
    int port = 0;

    std::mutex lock;
    std::condition_variable ended;
    std::vector<std::shared_ptr<Pair>> pairs; // guarded by lock; the relay forwards without it
    EndRequest endRequest = EndRequest::none; // guarded by lock
    std::atomic<bool> silent { false };
    std::atomic<bool> stopping { false };
    std::thread thread;
};
