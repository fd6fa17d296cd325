/*
 * Connects to the hub simulator on the loopback address, sends frames built by the plug-in's
 * writers, and decodes what comes back on a reader thread into text lines. The lines, the closed
 * flag and the wait position share one mutex and condition variable: the reader appends and
 * notifies, and the waits scan only lines after the last match. Destroying the client shuts the
 * socket down, which ends the reader thread.
 */
#include "SimTestClient.h"

#include "CommandText.h"

#include "hub/FrameReassembler.h"
#include "hub/FrameWriter.h"

#include <Poco/Net/SocketAddress.h>

#include <algorithm>
#include <array>

SimTestClient::SimTestClient (int port)
    : socket (Poco::Net::SocketAddress ("127.0.0.1", static_cast<Poco::UInt16> (port)))
{
    reader = std::thread ([this] { read(); });
}

SimTestClient::~SimTestClient()
{
    try
    {
        // Shutdown makes the blocking receive in read return, so that thread exits and the join
        // below returns.
        socket.shutdown();
    }
    catch (const Poco::Exception&)
    {
        // The hub closed it already.
    }

    reader.join();
}

void SimTestClient::send (const HubTestFrames::Bytes& bytes)
{
    socket.sendBytes (bytes.data(), static_cast<int> (bytes.size()));
}

void SimTestClient::sendRegistration (const std::string& name, uint16_t clientId)
{
    std::array<uint8_t, 1024> frame;
    // Each writer returns how many bytes it wrote into the buffer, and only those are sent.
    send ({ frame.begin(), frame.begin() + writePluginRegistration (frame.data(), clientId, name.c_str()) });
}

void SimTestClient::sendClaim (const std::string& unitName)
{
    std::array<uint8_t, 1024> frame;
    send ({ frame.begin(), frame.begin() + writeHardwareTarget (frame.data(), unitName.c_str()) });
}

void SimTestClient::sendControl (uint8_t controlId, uint16_t value)
{
    std::array<uint8_t, 1024> frame;
    send ({ frame.begin(), frame.begin() + writeControlChange (frame.data(), controlId, value) });
}

bool SimTestClient::registerAs (const std::string& name)
{
    sendRegistration (name);
    // The expected line carries 7777 because registration is sent with the default client id.
    return waitFor ("PLUG '" + name + "' 7777", std::chrono::seconds (2));
}

std::vector<std::string> SimTestClient::getReceived() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return received;
}

size_t SimTestClient::countReceived (const std::string& command) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return static_cast<size_t> (std::count (received.begin(), received.end(), command));
}

size_t SimTestClient::countReceivedStartingWith (const std::string& prefix) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return static_cast<size_t> (std::count_if (received.begin(), received.end(),
                                               [&] (const std::string& line)
                                               { return line.compare (0, prefix.size(), prefix) == 0; }));
}

bool SimTestClient::waitFor (const std::string& command, std::chrono::milliseconds timeout)
{
    return waitForLine ([&] (const std::string& line) { return line == command; }, 1, timeout);
}

bool SimTestClient::waitForStartingWith (const std::string& prefix, size_t count, std::chrono::milliseconds timeout)
{
    return waitForLine ([&] (const std::string& line) { return line.compare (0, prefix.size(), prefix) == 0; }, count,
                        timeout);
}

bool SimTestClient::waitForLine (const std::function<bool (const std::string&)>& matches, size_t count,
                                 std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard (lock);
    // checked and found are captured by reference, so each wake-up continues the scan where the
    // last one stopped instead of rescanning.
    size_t checked = seen, found = 0;

    return changed.wait_for (guard, timeout,
                             [&]
                             {
                                 // The loop stops right after the count-th match, so seen ends
                                 // just past it. With received A, B, A and seen 0, waitFor A stops
                                 // at 1; a second waitFor A then finds index 2 and sets seen to 3.
                                 for (; checked < received.size() && found < count; ++checked)
                                     if (matches (received[checked]))
                                         ++found;

                                 if (found < count)
                                     return false;

                                 // seen moves only on success; after a timeout the next wait
                                 // starts from the same place.
                                 seen = checked;
                                 return true;
                             });
}

bool SimTestClient::waitForClose (std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard (lock);
    // Does not use or move seen, so it can follow any other wait.
    return changed.wait_for (guard, timeout, [&] { return closed; });
}

void SimTestClient::read()
{
    std::array<uint8_t, 1024> buffer;
    // The reassembler keeps an incomplete frame between receives, so a frame split across reads is
    // still decoded once.
    FrameReassembler stream;

    for (;;)
    {
        int size = 0;

        try
        {
            size = socket.receiveBytes (buffer.data(), static_cast<int> (buffer.size()));
        }
        catch (const Poco::Exception&)
        {
            // A failed receive ends the loop just as the hub closing the connection does.
            size = 0;
        }

        const std::lock_guard<std::mutex> guard (lock);

        if (size <= 0)
        {
            closed = true;
            changed.notify_all();
            return;
        }

        CommandBatch commands;
        stream.feed (buffer.data(), static_cast<size_t> (size), commands);
        const auto lines = describeCommands (commands);
        received.insert (received.end(), lines.begin(), lines.end());
        changed.notify_all();
    }
}
