// The A/B slots in a host that records each group of gestures as one undo step and undoes it by
// setting the values back from a thread of its own: after any undo or redo no slot's settings are
// lost, and the lit slot is the one the values belong to. No hub is needed.

#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HostStateBlob.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"
#include "support/UndoHost.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int ratio = 19, threshold = 21;

/** An instance in a host that keeps an undo history, its hub link pointing where nothing listens. */
struct HostedInstance
{
    HostedInstance()
    {
        const auto blob = makeHostStateBlob (processor.getParameterTree().copyState(), "", 0, "-Init-");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    SettingsCompare& slots() { return processor.getSettingsCompare(); }
    int value (int id) const { return processor.getParameterSet().read (id); }
    int slotValue (SettingsSlot slot, int id) const
    {
        return processor.getSettingsCompare().getSettings (slot).values[(size_t) id];
    }

    /** The host's own thread sets values, as automation or an undo from its audio thread would. */
    void setFromHostThread (const std::vector<std::pair<int, int>>& changes)
    {
        std::thread hostThread (
            [&]
            {
                for (const auto& [id, step] : changes)
                {
                    auto& parameter = processor.getParameterSet()[id];
                    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) step));
                }
            });
        hostThread.join();
    }

    /** A hand turns a control: inside a gesture, as the editor does. */
    void turn (int id, int step)
    {
        auto& parameter = processor.getParameterSet()[id];
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) step));
        parameter.endChangeGesture();
    }

    /** The parameter tree takes the changes in, as its timer does, and the slots look at them. */
    void letTheSlotsLook()
    {
        processor.getParameterTree().copyState();
        ASSERT_TRUE (pumpPendingMessages());
    }

    /** A lit with threshold 60, B with 200 and ratio 3, both reached by switches the host recorded. */
    void makeTwoSettings()
    {
        setFromHostThread ({ { threshold, 60 } });
        slots().copyActiveToOther();
        slots().select (SettingsSlot::b);
        turn (threshold, 200);
        turn (ratio, 3);
        slots().select (SettingsSlot::a);
        letTheSlotsLook();
    }

    /** Which slot is lit, the values, and what each slot holds, for threshold and ratio. */
    std::string describe() const
    {
        const auto lit = processor.getSettingsCompare().getActiveSlot();
        return std::string (slotName (lit)) + " lit, values " + std::to_string (value (threshold)) + "/" +
               std::to_string (value (ratio)) + ", A " + std::to_string (slotValue (SettingsSlot::a, threshold)) + "/" +
               std::to_string (slotValue (SettingsSlot::a, ratio)) + ", B " +
               std::to_string (slotValue (SettingsSlot::b, threshold)) + "/" +
               std::to_string (slotValue (SettingsSlot::b, ratio));
    }

    const ReservedPort noHub;
    KolvarControlAudioProcessor processor { noHub.getPort() };
    UndoHost host { processor };
};
} // namespace

TEST (SettingsUndo, UndoAndRedoOfASwitchMoveTheLitSlotAndKeepBothSettings)
{
    HostedInstance instance;
    instance.makeTwoSettings();
    ASSERT_EQ (instance.describe(), "A lit, values 60/0, A 60/0, B 200/3");

    // Undone: the values are B's again, and A keeps its own.
    ASSERT_TRUE (instance.host.undo());
    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "B lit, values 200/3, A 60/0, B 200/3");

    ASSERT_TRUE (instance.host.redo());
    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "A lit, values 60/0, A 60/0, B 200/3");

    // Further back: the switch, then the turns that made B.
    ASSERT_TRUE (instance.host.undo());
    ASSERT_TRUE (instance.host.undo());
    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "B lit, values 200/0, A 60/0, B 200/0");

    ASSERT_TRUE (instance.host.undo());
    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "B lit, values 60/0, A 60/0, B 60/0");
    ASSERT_FALSE (instance.host.undo()) << "the switch to B changed nothing: no step";

    // And forward again, step by step, to where it started.
    for (const auto* expected : { "B lit, values 200/0, A 60/0, B 200/0", "B lit, values 200/3, A 60/0, B 200/3",
                                  "A lit, values 60/0, A 60/0, B 200/3" })
    {
        ASSERT_TRUE (instance.host.redo());
        instance.letTheSlotsLook();
        EXPECT_EQ (instance.describe(), expected);
    }
}

TEST (SettingsUndo, EditsAndTheirUndoStayInTheLitSlot)
{
    HostedInstance instance;
    instance.makeTwoSettings();

    // A hand that turns A to B's values edits A: nothing moves.
    instance.turn (threshold, 200);
    instance.turn (ratio, 3);
    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "A lit, values 200/3, A 200/3, B 200/3");

    ASSERT_TRUE (instance.host.undo());
    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "A lit, values 200/0, A 200/0, B 200/3");

    ASSERT_TRUE (instance.host.undo());
    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "A lit, values 60/0, A 60/0, B 200/3");

    // A paste is an edit of A too; its undo brings A's values back.
    auto pasted = instance.processor.getParameterSet().read();
    pasted[threshold] = 10;
    ASSERT_TRUE (instance.slots().paste (pasted));
    ASSERT_TRUE (instance.host.undo());
    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "A lit, values 60/0, A 60/0, B 200/3");

    // Automation that passes through B's values step by step is A's new values.
    instance.setFromHostThread ({ { ratio, 3 }, { threshold, 199 } });
    instance.letTheSlotsLook();
    instance.setFromHostThread ({ { threshold, 200 } });
    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "A lit, values 200/3, A 200/3, B 200/3");
}

TEST (SettingsUndo, AnUndoArrivingWhileTheSlotsLookIsTakenWhole)
{
    HostedInstance instance;
    instance.makeTwoSettings();

    // The host sets the switch's values back in two parts (two audio blocks); the tree takes the
    // first in before the second arrives, and the slots look only after it.
    instance.setFromHostThread ({ { threshold, 200 } });
    instance.processor.getParameterTree().copyState();
    instance.setFromHostThread ({ { ratio, 3 } });
    ASSERT_TRUE (pumpPendingMessages());
    EXPECT_EQ (instance.describe(), "A lit, values 200/3, A 200/3, B 200/3") << "looked while the undo arrived";

    instance.letTheSlotsLook();
    EXPECT_EQ (instance.describe(), "B lit, values 200/3, A 60/0, B 200/3");
}

TEST (SettingsUndo, ASwitchRightAfterAnUndoSwitchesFromWhereTheUndoLeft)
{
    HostedInstance instance;
    instance.makeTwoSettings();

    // The user clicks A again before the slots have looked at the undo: A's settings come back.
    ASSERT_TRUE (instance.host.undo());
    instance.slots().select (SettingsSlot::a);
    EXPECT_EQ (instance.describe(), "A lit, values 60/0, A 60/0, B 200/3");
}
