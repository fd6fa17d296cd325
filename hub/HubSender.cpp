#include "hub/HubSender.h"

#include "hub/FrameWriter.h"
#include "hub/HubSocket.h"

#include <Poco/Thread.h>

#include <algorithm>

namespace
{
constexpr int maxFramesPerWrite = 10;

Poco::Clock::ClockDiff toMicroseconds (std::chrono::microseconds duration) { return duration.count(); }

void raiseThreadPriority()
{
    try
    {
        if (auto* thread = Poco::Thread::current())
            thread->setPriority (Poco::Thread::PRIO_HIGHEST);
    }
    catch (const Poco::Exception&)
    {
        // Running at normal priority is fine.
    }
}
} // namespace

HubSender::HubSender (HubLinkState& linkToUse, HubAddress& addressToUse, const HubLinkTimings& timingsToUse)
    : link (linkToUse),
      address (addressToUse),
      timings (timingsToUse)
{
}

bool HubSender::enqueue (const uint8_t* frame, uint16_t length)
{
    if (!link.isConnected() || length == 0 || length > HubProtocol::maxFrameSize)
        return false;

    if (!sendQueue.push (frame, length))
        return false;

    link.wakeSender();
    return true;
}

bool HubSender::sendControl (uint8_t controlId, uint16_t value)
{
    const FrameQueue::Origin origin { controlId, controls.update (controlId, value) };

    if (!link.isConnected())
        return false;

    std::array<uint8_t, HubProtocol::controlFrameSize> frame;

    if (sendQueue.push (frame.data(), writeControlChange (frame.data(), controlId, value), origin))
    {
        link.wakeSender();
        return true;
    }

    // No room: the next flush writes every value, this one included.
    ++numControlsRefused;
    sendAllControls();
    return false;
}

void HubSender::sendAllControls() noexcept
{
    controls.requestAll (sendQueue.getNumEverQueued());
    link.wakeSender();
}

//==============================================================================
void HubSender::sendLoop()
{
    raiseThreadPriority();
    lastFlushTime.update();

    while (!sendActivity.isStopped() && !link.isStopping())
    {
        try
        {
            sendPass();
        }
        catch (const Poco::Exception&)
        {
            link.handleConnectionError (sendConnection.number);
        }
    }

    sendConnection = {};
}

void HubSender::sendPass()
{
    if (!link.isConnected())
    {
        connect();
        return;
    }

    if (!link.isRegistered() && lastRegistrationTime.isElapsed (toMicroseconds (timings.registrationInterval)))
        writeRegistration();

    const auto numQueued = getNumWaiting();

    if (link.isStopping() || !link.isConnected())
        return;

    if (numQueued >= maxFramesPerWrite ||
        (numQueued > 0 && lastFlushTime.isElapsed (toMicroseconds (timings.gatheringWindow))))
        flush();
    else
        idle (numQueued);
}

void HubSender::connect()
{
    // Known once the address is: an address that cannot be used pauses on its own.
    std::shared_ptr<HubReturnSignal> returns;
    uint64_t numConnectionsSeen = 0;

    try
    {
        const auto hubAddress = address.getSocketAddress();
        returns = findReturnSignal (hubAddress.toString());
        numConnectionsSeen = returns->getNumConnections();
        auto attempt = HubSocket::create (timings);
        uint32_t number = 0;

        if (!link.publishAttempt (attempt, number))
            return;

        HubSocket::connect (attempt, hubAddress, Poco::Timespan (toMicroseconds (timings.connectTimeout)),
                            [this] { return link.isStopping(); });

        // Frames left from a lost connection belong to it; the new one starts empty, and the
        // claim that follows registration sends all controls anyway.
        sendQueue.clear();
        controls.connectionStarted();

        if (!link.acceptConnection (number))
            return;

        sendConnection = { attempt, number };
        returns->announceConnection();
        writeRegistration();
    }
    catch (const Poco::Exception&)
    {
        link.abandonAttempt (timings.pauseAfterFailedAttempt, returns, numConnectionsSeen);
    }
}

std::shared_ptr<HubReturnSignal> HubSender::findReturnSignal (const std::string& hubAddress)
{
    if (returnSignal == nullptr || hubAddress != returnSignalAddress)
    {
        returnSignal = HubReturnSignal::forHub (hubAddress);
        returnSignalAddress = hubAddress;
    }

    return returnSignal;
}

// "PLUG" and "PING" are written at once, ahead of the queue: neither waits for a gathering
// window, nor opens one for the control changes that follow.
void HubSender::writeRegistration()
{
    std::array<uint8_t, HubProtocol::maxFrameSize> frame;
    const auto size = writePluginRegistration (frame.data(), link.getClientId(), link.getRegistrationName().c_str());
    lastRegistrationTime.update();

    if (size > 0)
        write (frame.data(), size);
}

void HubSender::writeKeepAlive()
{
    std::array<uint8_t, HubProtocol::pingFrameSize> frame;
    lastKeepAliveTime.update();
    write (frame.data(), writePing (frame.data()));
}

int HubSender::getNumWaiting() const noexcept { return sendQueue.getNumQueued() + (controls.isAllRequested() ? 1 : 0); }

void HubSender::flush()
{
    // Every value, when asked for, goes where it was asked for: after the frames queued before
    // the request and before those queued after it.
    const auto numTaken = sendQueue.getNumEverTaken();
    const auto numBefore = controls.getNumFramesBeforeRequest (numTaken);
    int numFrames = 0, numAfter = 0;
    auto size = copyFrames (0, numBefore < 0 ? maxFramesPerWrite : std::min (numBefore, maxFramesPerWrite), numFrames);

    if (numFrames == numBefore && controls.takeRequest (numTaken + uint32_t (numFrames)))
    {
        size += controls.writeAll (flushBuffer.data() + size);
        ++numFullSetsWritten;
        size += copyFrames (numFrames, maxFramesPerWrite - numFrames, numAfter, size);
    }

    if (size > 0 && !write (flushBuffer.data(), size))
        return;

    sendQueue.removeOldest (numFrames + numAfter);
    lastFlushTime.update();
}

size_t HubSender::copyFrames (int firstFrame, int maxFrames, int& numFrames, size_t offset)
{
    // A queued change that a newer value has overtaken, in this write or an earlier one, stays unwritten.
    return sendQueue.copyFrames (flushBuffer.data() + offset, firstFrame, maxFrames, numFrames,
                                 [this] (const FrameQueue::Origin& origin)
                                 { return controls.takeChange (origin.controlId, origin.number); });
}

bool HubSender::write (const uint8_t* bytes, size_t size)
{
    // A write cut short leaves the hub mid-frame: the connection cannot carry on.
    if (HubSocket::sendAll (sendConnection.socket, bytes, size) == size)
        return true;

    link.handleConnectionError (sendConnection.number);
    return false;
}

void HubSender::idle (int numQueued)
{
    if (numQueued == 0 && lastKeepAliveTime.isElapsed (toMicroseconds (timings.keepAliveInterval)))
    {
        writeKeepAlive();
        return;
    }

    // Queueing a frame, the registration's acknowledgement, a lost connection and stop() end
    // the wait sooner.
    link.waitForWork (std::chrono::microseconds (std::max<Poco::Clock::ClockDiff> (getIdleWait (numQueued), 0)));
}

Poco::Clock::ClockDiff HubSender::getIdleWait (int numQueued) const
{
    // Until the waiting frames' gathering window ends or, with nothing queued, until the next
    // keep-alive, or registration while unacknowledged, is due.
    if (numQueued > 0)
        return toMicroseconds (timings.gatheringWindow) - lastFlushTime.elapsed();

    const auto untilKeepAlive = toMicroseconds (timings.keepAliveInterval) - lastKeepAliveTime.elapsed();

    if (link.isRegistered())
        return untilKeepAlive;

    return std::min (untilKeepAlive, toMicroseconds (timings.registrationInterval) - lastRegistrationTime.elapsed());
}
