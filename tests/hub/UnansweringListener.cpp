/*
 * Makes a loopback listener with a backlog of 1 and fills its accept queue with connections it
 * never accepts, so that later connection attempts to it get no answer. Attempts are found by
 * reading the system's IPv4 TCP table and picking sockets in the SYN-sent state whose remote port
 * is the listener's.
 */
#include "UnansweringListener.h"

#include <fstream>
#include <sstream>
#include <thread>

UnansweringListener::UnansweringListener()
{
    listener.bind (Poco::Net::SocketAddress ("127.0.0.1", 0), true, false);
    listener.listen (1);

    // Fillers stop at the first one that does not connect within 100 ms, which shows the queue is
    // full; at most 8 are made.
    for (int i = 0; i < 8; ++i)
    {
        try
        {
            Poco::Net::StreamSocket filler;
            filler.connect (listener.address(), Poco::Timespan (100000));
            fillers.push_back (filler);
        }
        catch (const Poco::Exception&)
        {
            break;
        }
    }
}

std::set<int> UnansweringListener::findAttempts() const
{
    std::ifstream table ("/proc/net/tcp");
    std::string line;
    // The first line of the table is a header.
    std::getline (table, line);
    std::set<int> attempts;
    const auto portOf = [] (const std::string& address)
    {
        // Addresses in the table are written as hex address, colon, hex port; only the port after
        // the colon is parsed, in base 16.
        return std::stoi (address.substr (address.find (':') + 1), nullptr, 16);
    };

    while (std::getline (table, line))
    {
        std::istringstream fields (line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;

        if (state == "02" && portOf (remote) == getPort()) // SYN sent
            attempts.insert (portOf (local));
    }

    return attempts;
}

std::string UnansweringListener::checkAttemptsGoUnanswered (std::chrono::milliseconds time) const
{
    Poco::Net::StreamSocket probe;
    probe.connectNB (listener.address());

    // A writable or error state within the time means the system answered, either accepting or
    // refusing the attempt.
    if (probe.poll (Poco::Timespan (std::chrono::microseconds (time).count()),
                    Poco::Net::Socket::SELECT_WRITE | Poco::Net::Socket::SELECT_ERROR))
        return "this system answers connection attempts to a listener whose queue is full";

    if (findAttempts().count (probe.address().port()) == 0)
        return "/proc/net/tcp does not show a connection attempt waiting for its answer";

    return {};
}

int UnansweringListener::waitForNewAttempt (const std::set<int>& known, std::chrono::milliseconds timeout) const
{
    using namespace std::chrono_literals;

    // Polls the table about every millisecond until the deadline; 0 on timeout can't be confused
    // with a real local port.
    for (const auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for (1ms))
        for (const auto attempt : findAttempts())
            if (known.count (attempt) == 0)
                return attempt;

    return 0;
}
