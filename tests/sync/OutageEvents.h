#pragma once

#include "sync/WorldParts.h"

/** The events of a randomized world in which an instance's network goes silent: the link is given
    up while the hub keeps the connection, and its unit, until the world lets it know that the
    connection died (before the next event or quiet point: about as soon as a hub whose resends
    meet this computer again would), after reading, or not, what the instance sent last.
    Meanwhile the host may restore a state, the choice may move away and back while the hub hangs,
    or another instance may claim the unit. Message thread. */
class OutageEvents
{
public:
    explicit OutageEvents (WorldParts& parts);

    void silenceTheLink (int instance);
    void restoreDuringAnOutage (int instance);
    void moveAwayAndBackWhileTheHubHangs (int instance);
    void claimDuringAnOutage (int instance);

    /** The hub notices every silent connection's death, and lets their units go. */
    void endSilentConnections();

private:
    /** Cuts the instance's network until its link gives the connection up, runs what happens
        meanwhile, and mends the network; false when the link was never given up. */
    bool cut (int instance, const std::function<void()>& meanwhile = {});
    /** An instance that holds a unit, if there is one, else the one given. */
    int preferHolding (int instance) const;
    void restore (int instance, const juce::MemoryBlock& state, const std::string& unit);

    WorldParts& world;
};
