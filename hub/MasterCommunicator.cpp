#include "hub/MasterCommunicator.h"

MasterCommunicator::MasterCommunicator (PvnCommunicationMessageHandler& handler, int port,
                                        const HubLinkTimings& timings)
    : address (port),
      link (handler),
      sender (link, address, timings),
      receiver (link, handler)
{
}

MasterCommunicator::~MasterCommunicator() { stop(); }

void MasterCommunicator::setHubAddress (const std::string& ipv4Address) { address.set (ipv4Address); }

void MasterCommunicator::setHubAddressSource (HubAddress::Source source) { address.setSource (std::move (source)); }

void MasterCommunicator::start (const std::string& name, uint16_t id)
{
    const Poco::FastMutex::ScopedLock lock (lifecycleLock);
    stopThreads();

    link.reset (name, id);
    sender.start (threadPool);
    receiver.start (threadPool);
}

void MasterCommunicator::stop()
{
    const Poco::FastMutex::ScopedLock lock (lifecycleLock);
    stopThreads();
}

void MasterCommunicator::stopThreads()
{
    link.beginStopping();

    receiver.requestStop();
    sender.requestStop();
    receiver.waitUntilStopped();
    sender.waitUntilStopped();

    // An activity reports itself stopped just before it signals that it is done: joining the
    // pool waits for that last step, so a restart or the destructor never races with it.
    threadPool.joinAll();
    link.releaseSocket();
}

bool MasterCommunicator::enqueue (const uint8_t* frame, uint16_t length) { return sender.enqueue (frame, length); }
