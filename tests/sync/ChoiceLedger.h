#pragma once

#include "kolvar-hub/HubFrameReader.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

/** What each instance of a randomized world may have chosen by the next quiet point, and the
    claims the hubs read, for the rules of whose unit it is:

    - a choice changes only by its user's pick, a restore, the unit's removal, or another
      instance's claim ("reclaimed");
    - after another instance claimed a unit the instance was using, over a live link, the
      instance never claims that unit again until its user picks it or a restore names it.

    Another instance's claim shows in the claims the hubs read: a choice given up since another
    client claimed the unit is fine, and from then on that unit is not to be claimed unasked.
    Noted on the message thread, but for the claims, which hubs' threads note. */
class ChoiceLedger
{
public:
    explicit ChoiceLedger (int numInstances);

    /** The user picked the unit, or a restore named it; the choice before stays possible, as the
        hub may refuse the pick. */
    void chosen (int instance, const std::string& unit);

    /** The user picked the unit, which the instance claims even while another holds it: those
        whose choice it may be may lose it. */
    void picked (int instance, const std::string& unit);

    /** Another hub address was saved: the instance forgets its choice. */
    void forgotten (int instance) { entries[(size_t) instance].possible.insert (""); }

    /** The unit left the hub: those whose choice it is may lose it. */
    void removed (const std::string& unit);

    /** A hub's serving thread: a message it read from a client. */
    void received (int hubGeneration, int clientId, const HubFrameReader::Message& message);

    /** At a quiet point: what breaks the rules for the instance, or an empty string; afterwards
        its choice is the one it has now. A unit it no longer chooses since another client claimed
        it is never to be claimed again unasked. */
    std::string check (int instance, const std::string& registrationName, const std::string& choiceNow);

private:
    struct Entry
    {
        std::set<std::string> possible { "" };
        std::map<std::string, size_t> notToClaim; // unit → the claims read before it was ruled out
        size_t claimsChecked = 0;                 // the claims read by the last quiet point
    };

    size_t countClaims();
    /** The units among these that a client other than this one claimed from that claim on. */
    std::set<std::string> claimedByOthers (const std::set<std::string>& units, const std::string& name, size_t from);

    std::vector<Entry> entries;

    std::mutex lock;
    std::map<std::pair<int, int>, std::string> clientNames;  // guarded by lock
    std::vector<std::pair<std::string, std::string>> claims; // guarded by lock: registration name, unit
};
