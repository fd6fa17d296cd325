#pragma once

#include "PlainWriter.h"

#include "hub/WakeSignal.h"

#include <Poco/Runnable.h>
#include <Poco/Thread.h>

#include <atomic>
#include <cstdint>

/** One thread hands a control change to another, which writes it to the hub's socket: the
    hop a change makes from the thread that queues it to the hub link's send thread, with the
    same wake-up and the same thread priority as the send thread, and nothing else. It sets
    the floor that a change sent through the hub link can be judged against. */
class BareHop : private Poco::Runnable
{
public:
    explicit BareHop (int port);
    ~BareHop() override;

    /** Any thread: wakes the writing thread, which sends the change. One change at a time. */
    bool sendControl (uint8_t id, uint16_t value);

private:
    void run() override;

    PlainWriter writer;
    WakeSignal wakeUp;
    std::atomic<uint32_t> pending { 0 }; // the change to write: 1 << 24 | id << 16 | value
    std::atomic<bool> stopping { false };
    Poco::Thread thread { "bare hop" };
};
