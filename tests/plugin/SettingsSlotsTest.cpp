// The A/B settings slots of an instance: switches, copies, pastes as one undoable step, and both
// slots in the host's state, also in states written before there were slots.

#include "plugin/KolvarControlAudioProcessor.h"
#include "plugin/SettingsSlotsField.h"
#include "support/HostStateBlob.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Values = ParameterSet::Values;

/** A processor whose hub link points at a port where nothing listens. */
struct Instance
{
    // Restores a state built from the fresh parameter tree, with a hardware name, mark 0 and
    // preset "-Init-". Each test therefore starts from the defaults, with "-Init-" current and
    // unmodified and the slots filled as a restore fills them.
    Instance()
    {
        const auto blob = makeHostStateBlob (processor.getParameterTree().copyState(), "Kolvar-001", 0, "-Init-");
        restore (blob);
    }

    // Goes through setStateInformation, the same path a host takes, so the slot fields are read as
    // they would be from a session.
    void restore (const juce::MemoryBlock& blob)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    // Takes a raw value, e.g. 60 on Threshold's 0..255, and sets it with host notification as a
    // user move would.
    void set (int id, int value)
    {
        auto& parameter = processor.getParameterSet()[id];
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value));
    }

    Values values() const { return processor.getParameterSet().read(); }
    SettingsCompare& slots() { return processor.getSettingsCompare(); }

    // Declared before processor because members are built in declaration order, so the port
    // already exists when the processor is given it.
    const ReservedPort noHub;
    KolvarControlAudioProcessor processor { noHub.getPort() };
};

// Each parameter's raw default from the plug-in's table, at the same index as the parameter.
Values defaults()
{
    Values values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = KolvarParameterTable::entries[i].defaultValue;
    return values;
}

/** Records what a host that keeps an undo history sees: gestures and value changes, in order. */
struct GestureRecordingHost : public juce::AudioProcessorListener
{
    // Registers in the constructor and unregisters in the destructor, so a recorder scoped to a
    // block sees only the events raised inside it.
    explicit GestureRecordingHost (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }

    ~GestureRecordingHost() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { add ('v', index); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add ('b', index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add ('e', index); }
    // Changes other than parameter changes are ignored; they play no part in an undo step here.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void add (char kind, int index) { events.push_back ({ kind, index }); }

    /** Empty when the events make one undoable step changing exactly these parameters: a gesture
        for each, all begun before the first value changes and all ended after the last. */
    std::string checkOneStep (const std::set<int>& changed) const
    {
        std::map<char, std::set<int>> seen;
        std::map<char, std::pair<size_t, size_t>> span; // first and last position of each kind

        // emplace does nothing when the kind is already present, so the first position stays as it
        // was set, while the second is moved to each later event. For b0 v0 e0 this gives b 0..0,
        // v 1..1 and e 2..2.
        for (size_t i = 0; i < events.size(); ++i)
        {
            const auto [kind, index] = events[i];
            seen[kind].insert (index);
            span.emplace (kind, std::make_pair (i, i)).first->second.second = i;
        }

        // seen[kind] creates an empty set for a kind that never occurred. That empty set equals an
        // empty changed set, so no events at all pass when nothing was meant to change.
        for (const auto kind : { 'b', 'v', 'e' })
            if (seen[kind] != changed)
                return std::string ("the '") + kind + "' events name other parameters than those that changed";

        // The last begin must come before the first value change, and the last change before the
        // first end. The check is skipped when nothing changed, because absent kinds then hold
        // zero spans.
        if (!changed.empty() && (span['b'].second > span['v'].first || span['v'].second > span['e'].first))
            return "a gesture begins after a value changed, or ends before the last change";

        return {};
    }

    juce::AudioProcessor& processor;
    std::vector<std::pair<char, int>> events;
};

// Indices at which the two value sets disagree, e.g. 0, 14 and 21 after the switch test's three
// moves.
std::set<int> differing (const Values& a, const Values& b)
{
    std::set<int> indices;
    for (int i = 0; i < (int) a.size(); ++i)
        if (a[(size_t) i] != b[(size_t) i])
            indices.insert (i);
    return indices;
}

// A missing file leaves the block empty, which the caller's size assertion catches.
juce::MemoryBlock readFixture (const char* name)
{
    juce::MemoryBlock block;
    juce::File (KOLVAR_TEST_DATA_DIR).getChildFile (name).loadFileAsData (block);
    return block;
}
} // namespace

TEST (SettingsSlots, SwitchTakesTheOtherSlotsValuesAndPresetMark)
{
    Instance instance;
    auto& slots = instance.slots();
    ASSERT_EQ (slots.getActiveSlot(), SettingsSlot::a);
    EXPECT_EQ (slots.getSettings (SettingsSlot::b), slots.getSettings (SettingsSlot::a)) << "B starts equal to A";

    instance.set (21, 60);
    instance.set (5, 1);
    ASSERT_TRUE (instance.processor.isPresetModified());
    const auto a = instance.values();

    // B still holds the defaults it copied from A before the two moves, and its own unmodified
    // mark.
    slots.select (SettingsSlot::b);
    EXPECT_EQ (slots.getActiveSlot(), SettingsSlot::b);
    EXPECT_EQ (instance.values(), defaults());
    EXPECT_FALSE (instance.processor.isPresetModified()) << "B holds \"-Init-\" as loaded";
    EXPECT_EQ (slots.getSettings (SettingsSlot::a).values, a);
    EXPECT_TRUE (slots.getSettings (SettingsSlot::a).presetModified);

    slots.select (SettingsSlot::b); // the active slot: nothing happens
    EXPECT_EQ (instance.values(), defaults());

    slots.select (SettingsSlot::a);
    EXPECT_EQ (instance.values(), a);
    EXPECT_TRUE (instance.processor.isPresetModified());
    EXPECT_EQ (instance.processor.getCurrentPresetName(), "-Init-");
}

TEST (SettingsSlots, CopyMakesTheOtherSlotEqualAndTheNextSwitchChangesNothing)
{
    Instance instance;
    auto& slots = instance.slots();
    instance.set (18, 8);
    instance.set (10, 2);
    slots.copyActiveToOther();
    EXPECT_EQ (slots.getSettings (SettingsSlot::b), slots.getSettings (SettingsSlot::a));

    // Attached only after the copy, so it records the switch alone.
    GestureRecordingHost host (instance.processor);
    slots.select (SettingsSlot::b);
    EXPECT_EQ (slots.getActiveSlot(), SettingsSlot::b);
    EXPECT_TRUE (host.events.empty()) << "a switch between equal slots moves no parameter";
    EXPECT_TRUE (instance.processor.isPresetModified());

    // And back from B: copying B to A after a change in B.
    instance.set (18, 3);
    // The copy now runs from B to A, carrying B's makeup gain of 3 back to A.
    slots.copyActiveToOther();
    slots.select (SettingsSlot::a);
    EXPECT_EQ (instance.values()[18], 3);
}

TEST (SettingsSlots, SwitchAndPasteAreEachOneStepAHostCanUndo)
{
    Instance instance;
    auto& slots = instance.slots();
    instance.set (21, 60);
    instance.set (0, 1);
    instance.set (14, 12);
    const auto a = instance.values();

    {
        GestureRecordingHost host (instance.processor);
        slots.select (SettingsSlot::b);
        // The switch must be one gesture over exactly the parameters where A and the defaults
        // differ: 0, 14 and 21.
        EXPECT_EQ (host.checkOneStep (differing (a, defaults())), "");
    }

    auto pasted = defaults();
    pasted[16] = 5;
    pasted[19] = 3;
    pasted[21] = 255;
    GestureRecordingHost host (instance.processor);
    EXPECT_TRUE (slots.paste (pasted));
    EXPECT_EQ (host.checkOneStep ({ 16, 19, 21 }), "");
    EXPECT_EQ (instance.values(), pasted);
    EXPECT_EQ (slots.getActiveSlot(), SettingsSlot::b) << "a paste fills the active slot";
    EXPECT_EQ (slots.getSettings (SettingsSlot::a).values, a) << "and leaves the other alone";

    host.events.clear();
    // Pasting values the active slot already holds returns false and raises no events at all.
    EXPECT_FALSE (slots.paste (pasted));
    EXPECT_TRUE (host.events.empty());
}

TEST (SettingsSlots, BothSlotsAndTheActiveOneRoundTripThroughTheHostState)
{
    for (const auto active : { SettingsSlot::a, SettingsSlot::b })
    {
        SCOPED_TRACE (slotName (active));
        Instance source;
        source.set (21, 40);
        source.slots().select (SettingsSlot::b);
        source.set (16, 5);
        source.slots().select (active);
        const auto a = source.slots().getSettings (SettingsSlot::a);
        const auto b = source.slots().getSettings (SettingsSlot::b);
        // The slots must differ, so that a restore that swapped them or copied one over the other
        // would fail.
        ASSERT_NE (a.values, b.values);

        Instance target;
        // The target already holds its own defaults, so every slot value it ends with must come
        // from the restored state.
        target.restore (saveHostState (source.processor));
        EXPECT_EQ (target.slots().getActiveSlot(), active);
        EXPECT_EQ (target.slots().getSettings (SettingsSlot::a), a);
        EXPECT_EQ (target.slots().getSettings (SettingsSlot::b), b);
        EXPECT_EQ (target.values(), active == SettingsSlot::a ? a.values : b.values);
    }
}

TEST (SettingsSlots, AStateFromBeforeTheSlotsLoadsWithBEqualToA)
{
    const auto before = readFixture ("state-before-ab-slots.bin");
    ASSERT_GT (before.getSize(), 0u);

    Instance instance;
    instance.slots().select (SettingsSlot::b); // whatever the instance held until now
    instance.restore (before);

    auto expected = defaults();
    expected[21] = 60;
    expected[18] = 8;
    expected[5] = 1;
    expected[10] = 2;
    expected[16] = 4;
    EXPECT_EQ (instance.values(), expected);
    EXPECT_EQ (instance.processor.getSelectedHardwareName(), "Kolvar-002");
    EXPECT_EQ (instance.processor.getCurrentPresetName(), "-Init-");
    EXPECT_TRUE (instance.processor.isPresetModified());
    EXPECT_EQ (instance.slots().getActiveSlot(), SettingsSlot::a);
    EXPECT_EQ (instance.slots().getSettings (SettingsSlot::b), instance.slots().getSettings (SettingsSlot::a));

    // Saved again, the four fields that release reads come first, byte for byte as it wrote them:
    // it restores a state written now as it restored its own, and never looks further.
    const auto now = saveHostState (instance.processor);
    // The state saved now is longer, because the slots field follows the older fields.
    ASSERT_GT (now.getSize(), before.getSize());
    EXPECT_EQ (juce::MemoryBlock (now.getData(), before.getSize()), before);

    // The slots field starts exactly where the old state ended, so reading it from there checks
    // that layout.
    StateBlobReader reader (static_cast<const char*> (now.getData()) + before.getSize(),
                            now.getSize() - before.getSize());
    const auto slots = SettingsSlotsField::read (reader);
    ASSERT_TRUE (slots.has_value());
    EXPECT_EQ (slots->otherPresetName, "-Init-");
}

TEST (SettingsSlots, ADamagedSlotsFieldLeavesBEqualToA)
{
    Instance source;
    source.slots().select (SettingsSlot::b);
    source.set (21, 10);
    const auto whole = saveHostState (source.processor);
    const auto fourFields =
        makeHostStateBlob (source.processor.getParameterTree().copyState(), "Kolvar-001", 1, "-Init-");
    ASSERT_GT (whole.getSize(), fourFields.getSize());
    ASSERT_EQ (juce::MemoryBlock (whole.getData(), fourFields.getSize()), fourFields);

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;

    // Every cut from just after the four fields up to one byte short of the whole blob becomes its
    // own case.
    for (auto length = fourFields.getSize(); length < whole.getSize(); ++length)
        cases.push_back ({ "cut at " + std::to_string (length), juce::MemoryBlock (whole.getData(), length) });

    const auto tagAt = fourFields.getSize();
    auto otherTag = whole;
    // Changing the tag's first byte makes the field's tag no longer match.
    otherTag[tagAt] = 'k';
    cases.push_back ({ "another tag", otherTag });
    auto thirdSlot = whole;
    // Sets the byte just past the tag and its terminating zero to 2, a slot index with no slot
    // behind it.
    thirdSlot[tagAt + std::char_traits<char>::length (SettingsSlotsField::tag) + 1] = 2;
    cases.push_back ({ "a third slot", thirdSlot });

    for (const auto& [what, blob] : cases)
    {
        SCOPED_TRACE (what);
        Instance target;
        target.restore (blob);
        // Whatever is wrong with the field, the four older fields still restore the threshold of
        // 10 that B held. A comes back active, with B a copy of it.
        EXPECT_EQ (target.values()[21], 10);
        EXPECT_EQ (target.slots().getActiveSlot(), SettingsSlot::a);
        EXPECT_EQ (target.slots().getSettings (SettingsSlot::b), target.slots().getSettings (SettingsSlot::a));
    }

    // Values out of range in the other slot are taken into the range, as the parameters' are.
    SettingsSlotsField::Content content { SettingsSlot::b, source.processor.getParameterTree().copyState(), "", false };
    // 900 is above Threshold's maximum of 255. Because B is active in this content, the other tree
    // is A's, and A's stored value comes back clamped to 255.
    content.otherTree.getChildWithProperty ("id", "21").setProperty ("value", 900, nullptr);
    juce::MemoryOutputStream stream;
    stream.write (fourFields.getData(), fourFields.getSize());
    SettingsSlotsField::write (stream, content);
    Instance target;
    target.restore (stream.getMemoryBlock());
    EXPECT_EQ (target.slots().getSettings (SettingsSlot::a).values[21], 255);
}
