#include "BareHop.h"

#include <Poco/Exception.h>

#include <chrono>

namespace
{
constexpr uint32_t hasChange = 1u << 24;
} // namespace

BareHop::BareHop (int port)
    : writer (port)
{
    thread.start (*this);
}

BareHop::~BareHop()
{
    stopping = true;
    wakeUp.notify();
    thread.join();
}

bool BareHop::sendControl (uint8_t id, uint16_t value)
{
    pending = hasChange | uint32_t (id) << 16 | value;
    wakeUp.notify();
    return true;
}

void BareHop::run()
{
    // As the send thread does: raised, and asleep for up to a second at a time between changes.
    try
    {
        Poco::Thread::current()->setPriority (Poco::Thread::PRIO_HIGHEST);
    }
    catch (const Poco::Exception&)
    {
        // Like the send thread, it runs at normal priority then.
    }

    while (!stopping)
    {
        wakeUp.waitFor (std::chrono::seconds (1));

        if (const auto change = pending.exchange (0); change != 0)
            writer.sendControl (uint8_t (change >> 16), uint16_t (change));
    }
}
