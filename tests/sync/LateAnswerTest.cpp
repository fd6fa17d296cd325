// The hub's answer to a pick arrives after the instance's choice has moved on: a restore or
// another pick came first. The choice decides, whatever the order of the answers.

#include "ScriptedHubSession.h"
#include "support/HostStateBlob.h"
#include "support/Polling.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
const auto& otherUnit = ScriptedHubSession::otherUnit; // picked first
const std::string thirdUnit = "KOLVAR-00C";
constexpr auto entry = &ScriptedHubSession::entry;

void restore (KolvarControlAudioProcessor& processor, const std::string& unitName)
{
    const auto state = makeHostStateBlob (processor.getParameterTree().copyState(), unitName, 0, {});
    processor.setStateInformation (state.getData(), (int) state.getSize());
}
} // namespace

TEST (LateAnswer, AGrantForAUnitNoLongerChosenIsLetGoAndTheChoiceDecides)
{
    struct Case
    {
        const char* what;
        std::function<void (KolvarControlAudioProcessor&)> meanwhile;
        std::string chosen;  // the instance's choice at the end
        bool letGo;          // the late grant's unit given back by ending the connection
        bool holdsThirdUnit; // else nothing held
    };

    const std::vector<Case> cases {
        { "a restored state naming no unit", [] (auto& p) { restore (p, {}); }, "", true, false },
        { "a restored state naming an unlisted unit", [] (auto& p) { restore (p, "KOLVAR-00Z"); }, "KOLVAR-00Z", true,
          false },
        { "another pick", [] (auto& p) { p.hardwareSelected (thirdUnit); }, thirdUnit, false, true },
        { "a restored state naming another listed unit", [] (auto& p) { restore (p, thirdUnit); }, thirdUnit, false,
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScriptedHubSession session;
        ASSERT_TRUE (session.start());
        auto& hub = session.hub;
        auto& processor = *session.processor;

        hub.send (entry ("AHWL", otherUnit, 1));
        hub.send (entry ("AHWL", thirdUnit, 1));
        ASSERT_TRUE (pollUntil ([&] { return processor.getAvailableHardware().size() == 2; }, 5s));

        // The user picks a unit; before the hub answers, the choice moves on.
        processor.hardwareSelected (otherUnit);
        ASSERT_TRUE (hub.waitForMessages ("HATG", 1, 5s));
        c.meanwhile (processor);
        const auto numClaims = c.holdsThirdUnit ? 2u : 1u;
        ASSERT_TRUE (hub.waitForMessages ("HATG", numClaims, 5s));

        hub.send (entry ("HATG", otherUnit, 1));

        if (c.letGo)
        {
            // The connection ends, which gives the unit back, and the instance connects again.
            EXPECT_TRUE (hub.waitForConnections (2, 5s)) << "the unit granted late was not given back";
            EXPECT_FALSE (processor.isHoldingHardware());
        }
        else
        {
            hub.send (entry ("HATG", thirdUnit, 1));
            EXPECT_TRUE (pollUntil ([&] { return processor.isHoldingHardware(); }, 5s));
            session.sendMarker();
            EXPECT_EQ (hub.getNumConnections(), 1) << "nothing to give back: the later grant replaces it";
        }

        EXPECT_EQ (processor.getSelectedHardwareName(), c.chosen);
        EXPECT_EQ (processor.getHardwareView().target, c.chosen);
    }
}

TEST (LateAnswer, AClaimALostConnectionLeftUnansweredLeavesTheUnitTheInstancesChoice)
{
    using Status = HardwareView::Status;
    const auto& unit = ScriptedHubSession::unit;

    // The claim a lost connection left unanswered is read by the hub before or after the instance
    // connects again, which shows only in the order of the hub's news.
    struct Case
    {
        const char* what;
        std::function<void (ScriptedHubSession&)> newConnectionHears;
    };

    const std::vector<Case> cases {
        { "read before: the new connection's list shows the unit claimed",
          [&] (auto& session)
          {
              session.hub.send (entry ("AHWL", unit, 0));
          } },
        { "read after: listed free, claimed, then taken from the new connection",
          [&] (auto& session)
          {
              session.holdUnit();
              session.hub.send (entry ("CTHL", unit, 1));
              session.hub.send (entry ("AHWL", unit, 0));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScriptedHubSession session;
        ASSERT_TRUE (session.start());
        auto& hub = session.hub;
        auto& processor = *session.processor;

        // The link is lost while the claim of the restored unit awaits the hub's answer.
        session.claimUnit();
        hub.closeConnection();
        ASSERT_TRUE (hub.waitForConnections (2, 10s));
        ASSERT_TRUE (pollUntil ([&] { return processor.isHubRegistered(); }, 5s));

        c.newConnectionHears (session);
        session.sendMarker();
        EXPECT_EQ (processor.getSelectedHardwareName(), unit)
            << "the instance's own old claim made it give up its choice";
        EXPECT_EQ (processor.getHardwareView().status, Status::unitHeldByLostConnection);

        // Once the hub lets the dead connection go, the unit is claimed again and held.
        session.holdUnit();
        EXPECT_TRUE (processor.isHoldingHardware());
    }
}
