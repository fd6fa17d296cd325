#pragma once

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

/** A loopback listener whose accept queue is full of connections it never accepts: the system
    drops further connection requests, and attempts go unanswered. It finds this machine's
    attempts to its port in /proc/net/tcp, where they wait for an answer.
*/
class UnansweringListener
{
public:
    UnansweringListener();

    int getPort() const { return listener.address().port(); }

    /** Empty when the system leaves a connection attempt to the listener unanswered, as the tests
        need: an attempt of the listener's own stays unconnected for the time given and shows as
        waiting for an answer. Otherwise, what the system did instead. */
    std::string checkAttemptsGoUnanswered (std::chrono::milliseconds time) const;

    /** The local ports of the attempts to the listener that wait for an answer. */
    std::set<int> findAttempts() const;

    /** Waits for an attempt other than those known; returns its local port, or 0. */
    int waitForNewAttempt (const std::set<int>& known, std::chrono::milliseconds timeout) const;

    Poco::Net::ServerSocket listener;
    std::vector<Poco::Net::StreamSocket> fillers;
};
