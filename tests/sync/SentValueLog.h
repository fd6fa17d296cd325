#pragma once

#include "kolvar-hub/HubFrameReader.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/** The values every watched instance's controls took, in the order they took them, and the
    values hubs received from the instances: a value that reached a hub after a newer value of
    the same control, which the unit would then hold in place of the newer, breaks the order.

    A value received over a connection counts from where the last one of that control received
    over the same connection was found in the instance's history, the same place included:
    values may be left out (a newer one made them needless) or sent again, but never go back.
    A new connection starts where the instance's connections made before it had got to when its
    first value is checked; from then on each connection counts apart, as the hub may read what a
    lost connection still held after the first values of the next one (the instance holds that
    connection's unit only after it has let go, and then sends every value again).
*/
class SentValueLog
{
public:
    SentValueLog();
    ~SentValueLog();

    /** Message thread: records the instance's changes from now on, its current values first. */
    void watch (KolvarControlAudioProcessor& processor);
    /** Message thread, before the instance goes. */
    void forget (KolvarControlAudioProcessor& processor);

    /** A hub's serving thread: a message that hub received. Hubs restarted on the same port are
        told apart by their generation. */
    void received (int hubGeneration, int clientId, const HubFrameReader::Message& message);

    /** Any thread: the first value received out of order so far, described, or an empty string. */
    std::string findValueOutOfOrder();

private:
    class History;

    struct Received
    {
        std::pair<int, int> client; // hub generation, client id
        uint8_t control;
        uint16_t value;
    };

    using Positions = std::array<size_t, HubProtocol::numControls>;

    History* findHistory (const std::pair<int, int>& client);
    Positions findNewest (const std::string& instanceName, const std::pair<int, int>& connection) const;

    std::mutex lock;
    std::vector<std::unique_ptr<History>> histories;
    std::map<std::pair<int, int>, std::string> clientNames; // guarded by lock
    std::vector<Received> receivedValues;                   // guarded by lock, not yet checked
    std::map<std::pair<int, int>, Positions> matched;       // guarded by lock, by connection
};
