/*
 * For each instance, keeps the set of unit choices the events so far allow, and for each banned
 * unit the claim count from which claiming it again counts as a fault. received records, under the
 * lock, client names from PLUG frames and claims from HATG frames. check accepts an empty choice
 * when another client has claimed one of the instance's possible units, rejects any choice outside
 * the set, and otherwise narrows the set to the present choice. Instance entries are not locked;
 * only the names and claims are.
 */
#include "sync/ChoiceLedger.h"

ChoiceLedger::ChoiceLedger (int numInstances)
    : entries ((size_t) numInstances)
{
}

void ChoiceLedger::chosen (int instance, const std::string& unit)
{
    auto& entry = entries[(size_t) instance];
    entry.possible.insert (unit);
    // A pick or restore lifts any ban on claiming that unit.
    entry.notToClaim.erase (unit);
}

void ChoiceLedger::picked (int instance, const std::string& unit)
{
    chosen (instance, unit);

    // An instance that might hold this unit may now lose it, so an empty choice becomes possible
    // for it.
    for (size_t i = 0; i < entries.size(); ++i)
        if ((int) i != instance && entries[i].possible.count (unit) != 0)
            entries[i].possible.insert ("");
}

void ChoiceLedger::removed (const std::string& unit)
{
    // Every instance that might hold the removed unit may now show none.
    for (auto& entry : entries)
        if (entry.possible.count (unit) != 0)
            entry.possible.insert ("");
}

void ChoiceLedger::received (int hubGeneration, int clientId, const HubFrameReader::Message& message)
{
    const std::lock_guard<std::mutex> held (lock);

    // A claim from a client that sent no PLUG under that generation and id is stored with an empty
    // name, since operator[] inserts one.
    if (message.tag == "PLUG")
        clientNames[{ hubGeneration, clientId }] = message.name;
    else if (message.tag == "HATG")
        claims.emplace_back (clientNames[{ hubGeneration, clientId }], message.name);
}

std::string ChoiceLedger::check (int instance, const std::string& registrationName, const std::string& choiceNow)
{
    auto& entry = entries[(size_t) instance];
    const auto prefix = "instance " + std::to_string (instance) + " ";
    const auto numClaims = countClaims();

    // Given up for another client's claim, whichever: never claimed again unasked.
    if (entry.possible.count (choiceNow) == 0 && choiceNow.empty())
    {
        // With possible {A}, if another client claimed A after claimsChecked, then A is banned
        // from the present claim count on and the empty choice is admitted.
        for (const auto& unit : claimedByOthers (entry.possible, registrationName, entry.claimsChecked))
        {
            entry.notToClaim.emplace (unit, numClaims);
            entry.possible.insert ("");
        }
    }

    if (entry.possible.count (choiceNow) == 0)
        return prefix + "chose '" + choiceNow + "', which no pick, restore, removal or claim by another made it choose";

    {
        const std::lock_guard<std::mutex> held (lock);

        // Only claims recorded after a ban's mark are searched, so this instance's claims from
        // before that mark do not count.
        for (const auto& [unit, from] : entry.notToClaim)
            for (auto claim = claims.begin() + (long) from; claim != claims.end(); ++claim)
                if (claim->first == registrationName && claim->second == unit)
                    return prefix + "claimed " + unit + " again, unasked, after another instance had claimed it";
    }

    // Once accepted, the present choice is all that is possible until the next event, and every
    // claim so far counts as checked.
    entry.possible = { choiceNow };
    entry.claimsChecked = numClaims;
    return {};
}

size_t ChoiceLedger::countClaims()
{
    const std::lock_guard<std::mutex> held (lock);
    return claims.size();
}

std::set<std::string> ChoiceLedger::claimedByOthers (const std::set<std::string>& units, const std::string& name,
                                                     size_t from)
{
    const std::lock_guard<std::mutex> held (lock);
    std::set<std::string> found;

    for (auto claim = claims.begin() + (long) from; claim != claims.end(); ++claim)
        if (claim->first != name && units.count (claim->second) != 0)
            found.insert (claim->second);

    return found;
}
