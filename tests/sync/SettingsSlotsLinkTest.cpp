// What a held unit receives when the settings slots switch or settings are pasted: every value in
// one write when something changes, nothing when nothing does.

#include "ScriptedHubSession.h"

#include <gtest/gtest.h>

namespace
{
constexpr auto count = &ScriptedHubSession::count;

class SettingsSlotsLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (session.start());
        session.holdUnit();
    }

    /** What the hub received while the action ran, between two markers. */
    std::vector<ScriptedHubSession::Message> sentBy (const std::function<void()>& action, size_t expected)
    {
        const auto from = session.sendMarker();
        action();

        if (expected > 0)
        {
            EXPECT_TRUE (session.waitForAnswer (from, expected));
        }

        return session.between (from, session.sendMarker());
    }

    void set (int id, int value)
    {
        auto& parameter = processor().getParameterSet()[id];
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value));
    }

    KolvarControlAudioProcessor& processor() { return *session.processor; }
    SettingsCompare& slots() { return processor().getSettingsCompare(); }

    ScriptedHubSession session;
};
} // namespace

TEST_F (SettingsSlotsLinkTest, ASwitchSendsEveryValueInOneWriteAndOneThatChangesNothingSendsNothing)
{
    set (21, 60);
    set (18, 8);

    const auto toB = sentBy ([this] { slots().select (SettingsSlot::b); }, 22);
    ASSERT_EQ (toB.size(), 22u) << "one set of every value, no single changes";
    EXPECT_EQ (count (toB, "CTRL"), 22u);
    EXPECT_EQ (toB[21].control, 21);
    EXPECT_EQ (toB[21].id, 127);

    const auto toA = sentBy ([this] { slots().select (SettingsSlot::a); }, 22);
    ASSERT_EQ (toA.size(), 22u);
    EXPECT_EQ (toA[21].id, 60);
    EXPECT_EQ (toA[18].id, 8);

    // Copied to B, the slots are equal (markers move control 20 of the active slot).
    const auto switchToACopy = [this]
    {
        slots().copyActiveToOther();
        slots().select (SettingsSlot::b);
    };
    EXPECT_TRUE (sentBy (switchToACopy, 0).empty());
    EXPECT_EQ (slots().getActiveSlot(), SettingsSlot::b);
}

TEST_F (SettingsSlotsLinkTest, APasteSendsEveryValueInOneWriteUnlessItChangesNothing)
{
    auto values = processor().getParameterSet().read();
    values[19] = 3;
    values[0] = 1;

    const auto pasted = sentBy ([&] { slots().paste (values); }, 22);
    ASSERT_EQ (pasted.size(), 22u);
    EXPECT_EQ (pasted[19].id, 3);
    EXPECT_EQ (pasted[0].id, 1);

    EXPECT_TRUE (sentBy ([this] { slots().paste (processor().getParameterSet().read()); }, 0).empty());
}
