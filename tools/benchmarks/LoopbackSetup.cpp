/*
 * Starts a one-unit simulator that watches every message it receives, then connects one hub link
 * to it. isReady waits for registration, plus a fixed pause.
 */
#include "LoopbackSetup.h"

#include <thread>

using namespace std::chrono_literals;
using namespace BenchmarkSupport;

LoopbackSetup::LoopbackSetup()
    : hub (HubSimulator::onFreePort (1))
{
    // The observer is set before start, so no message is missed.
    hub.setMessageObserver (
        [this] (int, const HubFrameReader::Message& message)
        {
            if (message.tag == "CTRL")
                log.arrived (message.id);
            else if (message.tag == "PING")
                lastKeepAlive = Clock::now();
        });
    hub.start();
    connection = std::make_unique<HubConnection> (handler, hub.getPort());
    connection->start (instanceName (0), 7777);
}

bool LoopbackSetup::isReady()
{
    const bool registered = waitUntil ([this] { return connection->isRegistered(); }, 10s);
    // The pause happens even when registration failed.
    std::this_thread::sleep_for (1100ms);
    return registered;
}
