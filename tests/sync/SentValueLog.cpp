/*
 * Checks that the values each watched processor sent reached a hub in an order that the processor
 * actually produced them. A History listens to one processor's parameter tree and appends every
 * value each control takes. received() records "PLUG" names, which tie a connection to a
 * processor, and queues "CTRL" values. findValueOutOfOrder() then walks that queue and matches
 * each value at or after the position its connection had reached for that control. A connection's
 * first check starts from the furthest positions that the processor's earlier connections had
 * reached. One mutex, shared with every History, guards this state.
 */
#include "sync/SentValueLog.h"

#include <algorithm>

class SentValueLog::History : public juce::AudioProcessorValueTreeState::Listener
{
public:
    // The current value of each control is pushed first, so a dump of unchanged values is matched
    // at position 0.
    History (KolvarControlAudioProcessor& processorToWatch, std::mutex& logLock)
        : processor (processorToWatch),
          name (processorToWatch.getRegistrationName()),
          lock (logLock)
    {
        auto& tree = processor.getParameterTree();

        for (int id = 0; id < HubProtocol::numControls; ++id)
        {
            // The float is cut to int, then to uint16_t, which is the same width as the value that
            // a received "CTRL" carries.
            values[(size_t) id].push_back ((uint16_t) (int) *tree.getRawParameterValue (juce::String (id)));
            tree.addParameterListener (juce::String (id), this);
        }
    }

    // The same tree is asked to drop all numControls listeners that the constructor added.
    ~History() override
    {
        for (int id = 0; id < HubProtocol::numControls; ++id)
            processor.getParameterTree().removeParameterListener (juce::String (id), this);
    }

    // Called under the parameter's own listener lock, as the instance's listener is: the values
    // are recorded in the order the instance numbers them.
    void parameterChanged (const juce::String& id, float newValue) override
    {
        const std::lock_guard<std::mutex> held (lock);
        values[(size_t) id.getIntValue()].push_back ((uint16_t) (int) newValue);
    }

    /** With the log's lock held: false when the value is not found at or after the position
        given, which then moves to where it was found. */
    bool match (uint8_t control, uint16_t value, size_t& position, std::string& history) const
    {
        const auto& taken = values[control];
        const auto found = std::find (taken.begin() + (std::ptrdiff_t) position, taken.end(), value);

        if (found != taken.end())
        {
            position = (size_t) (found - taken.begin());
            return true;
        }

        for (auto i = position; i < taken.size(); ++i)
            history += std::to_string (taken[i]) + " ";

        return false;
    }

    KolvarControlAudioProcessor& processor;
    const std::string name;

private:
    std::mutex& lock;
    std::array<std::vector<uint16_t>, HubProtocol::numControls> values;
};

SentValueLog::SentValueLog() = default;
SentValueLog::~SentValueLog() = default;

void SentValueLog::watch (KolvarControlAudioProcessor& processor)
{
    // The History is built before the lock is taken, because its listeners take this same lock
    // once they are added.
    auto history = std::make_unique<History> (processor, lock);
    const std::lock_guard<std::mutex> held (lock);
    histories.push_back (std::move (history));
}

void SentValueLog::forget (KolvarControlAudioProcessor& processor)
{
    // gone outlives the locked block, so the History's destructor removes its listeners only after
    // this thread has released the lock that parameterChanged takes.
    std::unique_ptr<History> gone;
    {
        const std::lock_guard<std::mutex> held (lock);
        const auto found = std::find_if (histories.begin(), histories.end(),
                                         [&] (const auto& history) { return &history->processor == &processor; });

        if (found == histories.end())
            return;

        gone = std::move (*found);
        histories.erase (found);
    }
}

void SentValueLog::received (int hubGeneration, int clientId, const HubFrameReader::Message& message)
{
    const std::lock_guard<std::mutex> held (lock);

    // A "PLUG" names its connection; a later "PLUG" on the same connection overwrites the name. A
    // "CTRL" whose control is outside 0..numControls-1 is dropped.
    if (message.tag == "PLUG")
        clientNames[{ hubGeneration, clientId }] = message.name;
    else if (message.tag == "CTRL" && message.control < HubProtocol::numControls)
        receivedValues.push_back ({ { hubGeneration, clientId }, message.control, message.id });
}

std::string SentValueLog::findValueOutOfOrder()
{
    const std::lock_guard<std::mutex> held (lock);
    std::string breach;

    for (const auto& received : receivedValues)
    {
        auto* history = findHistory (received.client);
        std::string valuesSince;

        if (history == nullptr)
            continue;

        // positions are kept per connection in matched, which outlives the clearing of
        // receivedValues, so a later call goes on from where this one stopped.
        auto connection = matched.find (received.client);

        // This runs only for a connection's first checked value. The starting positions come from
        // connections of the same processor that sort before it.
        if (connection == matched.end())
            connection = matched.emplace (received.client, findNewest (history->name, received.client)).first;

        auto& position = connection->second[received.control];

        if (!history->match (received.control, received.value, position, valuesSince))
        {
            breach = "control " + std::to_string (received.control) + " of " + history->name + ", connection " +
                     std::to_string (received.client.second) + " of hub " + std::to_string (received.client.first) +
                     ": " + std::to_string (received.value) +
                     " reached the hub after a newer value (values since: " + valuesSince + ")";
            // Only the first breach is reported; the values after it are discarded by the clear
            // below.
            break;
        }
    }

    // The queue is emptied even after a breach, so every received value is checked at most once.
    receivedValues.clear();
    return breach;
}

// Returns null when the connection never sent "PLUG", or when no watched processor has that name.
// Its values are then skipped.
SentValueLog::History* SentValueLog::findHistory (const std::pair<int, int>& client)
{
    const auto name = clientNames.find (client);

    if (name == clientNames.end())
        return nullptr;

    for (auto& history : histories)
        if (history->name == name->second)
            return history.get();

    return nullptr;
}

SentValueLog::Positions SentValueLog::findNewest (const std::string& instanceName,
                                                  const std::pair<int, int>& connection) const
{
    // A new connection starts from the newest value the instance's earlier connections had sent:
    // those made before it, whose last values a hub may read after the new one's first.
    Positions newest {};

    // The std::pair ordering puts earlier hub generations first, then lower client ids. For
    // connection {1,3}, the positions of {0,5} and {1,2} count, but those of {1,4} do not.
    for (const auto& [client, positions] : matched)
        if (const auto name = clientNames.find (client);
            client < connection && name != clientNames.end() && name->second == instanceName)
            for (size_t control = 0; control < newest.size(); ++control)
                newest[control] = std::max (newest[control], positions[control]);

    return newest;
}
