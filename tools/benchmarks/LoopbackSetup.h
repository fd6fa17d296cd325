#pragma once

#include "ArrivalLog.h"
#include "BenchmarkSupport.h"

#include "hub/HubConnection.h"
#include "kolvar-hub/HubSimulator.h"

#include <atomic>
#include <memory>

/** One instance's hub link registered with the simulator on a loopback port, noting when each
    control value and each keep-alive reaches the hub.
*/
struct LoopbackSetup
{
    LoopbackSetup();

    /** Registered, and past the last wait the send thread makes while the registration is outstanding. */
    bool isReady();

    ArrivalLog log;
    std::atomic<BenchmarkSupport::Clock::time_point> lastKeepAlive {};
    HubSimulator hub;
    BenchmarkSupport::SilentHandler handler;
    std::unique_ptr<HubConnection> connection;
};
