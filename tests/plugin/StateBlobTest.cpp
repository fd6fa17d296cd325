/*
 * Checks the blob a processor saves for its host and reads back. The blob is a serialised
 * parameter tree followed by a unit name, a modified flag, a preset name and then the settings
 * slots. The tests cover round trips, every truncation, random byte damage, random trees, the
 * UTF-8 names a tree may carry, and a preset loaded from a hand-written XML file. The helpers
 * restore blobs, read and set parameters in their own units, and check the rules every restore
 * must leave behind. They also generate random text and trees, and give each processor a hub port
 * that nothing listens on.
 */
#include "plugin/KolvarControlAudioProcessor.h"
#include "plugin/SettingsSlotsField.h"
#include "plugin/StateBlobReader.h"
#include "presets/PresetFolder.h"
#include "support/HostStateBlob.h"
#include "support/ReservedPort.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace
{
// Hands the whole block to the processor; the size is cast to int as setStateInformation takes it.
void restore (KolvarControlAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Reads the parameter's raw value in its own range, not 0..1, so a parameter set to 1.0 normalised
// reads 255 for id 21.
float valueOf (KolvarControlAudioProcessor& processor, const char* id)
{
    return *processor.getParameterTree().getRawParameterValue (id);
}

// Converts a value in the parameter's own units into 0..1 before notifying the host, so callers
// write 9.0, not its normalised position.
void setValue (KolvarControlAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** What any restore must leave: the tree of type "Parameters" with one "PARAM" per parameter,
    whose value is a legal value of the parameter and the one the parameter has. */
void expectSoundParameters (KolvarControlAudioProcessor& processor)
{
    // Takes a snapshot of the tree, so the checks below see one consistent state.
    const auto state = processor.getParameterTree().copyState();
    ASSERT_TRUE (state.hasType ("Parameters"));
    // The processor has 22 parameters with ids "0" to "21", each stored as one child.
    ASSERT_EQ (state.getNumChildren(), 22);

    for (int id = 0; id < 22; ++id)
    {
        const auto child = state.getChildWithProperty ("id", juce::String (id));
        ASSERT_TRUE (child.hasType ("PARAM")) << "parameter " << id;

        auto* parameter = processor.getParameterTree().getParameter (juce::String (id));
        const auto& range = parameter->getNormalisableRange();
        const auto value = child["value"];
        ASSERT_TRUE (value.isDouble() || value.isInt()) << "parameter " << id << ": " << value.toString();
        // A value equal to its own snapped value lies inside the range and on its step grid.
        EXPECT_EQ ((float) value, range.snapToLegalValue ((float) value)) << "parameter " << id;
        // The stored value must also match the live parameter object, so the tree and the
        // parameters cannot disagree.
        EXPECT_EQ ((float) value, parameter->convertFrom0to1 (parameter->getValue())) << "parameter " << id;
    }
}

/** Random text of any characters but the zero that ends a name (surrogates are no characters). */
juce::String randomText (juce::Random& random, int minimumLength)
{
    juce::String text;

    // The target length is minimumLength plus 0 to 7 characters. The loop runs until it is
    // reached, because skipped draws add nothing.
    for (auto length = minimumLength + random.nextInt (8); text.length() < length;)
    {
        // Each of three bands is chosen equally often: 1..0x7f (never zero), 0x80..0xfffe, or
        // 0x10000..0x10ffff.
        const auto range = random.nextInt (3);
        const auto c = range == 0   ? 1 + random.nextInt (0x7f)
                       : range == 1 ? 0x80 + random.nextInt (0xffff - 0x80)
                                    : 0x10000 + random.nextInt (0x10ffff - 0x10000 + 1);

        // Draws in the surrogate block are dropped and drawn again.
        if (c < 0xd800 || c > 0xdfff)
            text << juce::String::charToString ((juce::juce_wchar) c);
    }

    return text;
}

juce::ValueTree randomTree (juce::Random& random, int depth)
{
    // A type name gets at least one character and property names do too, while property values may
    // be empty.
    juce::ValueTree tree (randomText (random, 1));

    for (int i = random.nextInt (4); i > 0; --i)
        tree.setProperty (randomText (random, 1), randomText (random, 0), nullptr);

    // Only depths 0 to 2 get children, so a tree is at most four levels deep.
    for (int i = depth < 3 ? random.nextInt (4) : 0; i > 0; --i)
        tree.appendChild (randomTree (random, depth + 1), nullptr);

    return tree;
}

/** A processor whose hub link points at a port where nothing listens. */
struct Instance
{
    // Declared before the processor, so the port is reserved by the time the processor's
    // initialiser uses it.
    const ReservedPort noHub;
    KolvarControlAudioProcessor processor { noHub.getPort() };
};

} // namespace

TEST (StateBlob, IsTheTreeFollowedByThreeFieldsAndTheSlots)
{
    Instance source;
    // 1.0 normalised is the top of parameter 21's range, which the tree below must hold as 255.
    source.processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (1.0f);
    const auto block = saveHostState (source.processor);

    // readFromStream consumes only the tree, leaving the stream positioned at the first byte after
    // it.
    juce::MemoryInputStream stream (block, false);
    const auto tree = juce::ValueTree::readFromStream (stream);
    EXPECT_EQ ((float) tree.getChildWithProperty ("id", "21")["value"], 255.0f);

    // A new instance has no unit, no modified mark and no current preset yet.
    const auto rest = block.getSize() - (size_t) stream.getPosition();
    // The three field bytes must be followed by at least one byte of slots.
    ASSERT_GT (rest, 3u);
    const auto* bytes = static_cast<const char*> (block.getData()) + stream.getPosition();
    EXPECT_EQ (std::string (bytes, 3), std::string (3, '\0'));

    // The slots start after those three bytes; they must parse and consume the rest exactly.
    StateBlobReader slots (bytes + 3, rest - 3);
    EXPECT_TRUE (SettingsSlotsField::read (slots).has_value());
    EXPECT_TRUE (slots.isAtEnd());
}

TEST (StateBlob, RoundTripsParametersUnitFlagAndPresetName)
{
    Instance source;
    auto tree = source.processor.getParameterTree().copyState();
    // The value is changed in the tree itself, and the blob is built with a unit, the modified
    // flag set and a preset name.
    tree.getChildWithProperty ("id", "16").setProperty ("value", 5.0f, nullptr);
    restore (source.processor, makeHostStateBlob (tree, "KOLVAR-001", 1, "Vocals/Soft Lead"));

    Instance target;
    // Saving the source and restoring into a fresh instance must carry all four parts across.
    restore (target.processor, saveHostState (source.processor));

    EXPECT_EQ (valueOf (target.processor, "16"), 5.0f);
    EXPECT_EQ (target.processor.getSelectedHardwareName(), "KOLVAR-001");
    EXPECT_TRUE (target.processor.isPresetModified());
    EXPECT_EQ (target.processor.getCurrentPresetName(), "Vocals/Soft Lead");
}

TEST (StateBlob, OnlyTheTreeGivesNoUnitAndInit)
{
    Instance instance;
    auto tree = instance.processor.getParameterTree().copyState();
    tree.getChildWithProperty ("id", "19").setProperty ("value", 2.0f, nullptr);

    // This blob ends right after the tree, with none of the fields that usually follow it.
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    restore (instance.processor, stream.getMemoryBlock());

    EXPECT_EQ (valueOf (instance.processor, "19"), 2.0f);
    EXPECT_EQ (instance.processor.getSelectedHardwareName(), "");
    EXPECT_EQ (instance.processor.getCurrentPresetName(), "-Init-");
    // With no stored flag, the mark comes from comparing the values with the "-Init-" preset.
    EXPECT_TRUE (instance.processor.isPresetModified()) << "the ratio differs from \"-Init-\"'s";
    // The hub link starts even though no unit is named.
    EXPECT_TRUE (instance.processor.isHubLinkStarted());
}

TEST (StateBlob, ModifiedMarkSurvivesMovingControlsBack)
{
    Instance instance;
    const auto defaults = instance.processor.getParameterTree().copyState();
    restore (instance.processor, makeHostStateBlob (defaults, "", 1, "Bass"));

    // Moving parameter 21 away and back to 127 restores its value, but the mark restored as set
    // must stay set.
    instance.processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (0.2f);
    instance.processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (127.0f / 255.0f);

    EXPECT_TRUE (instance.processor.isPresetModified());
    EXPECT_EQ (instance.processor.getCurrentPresetName(), "Bass");
}

TEST (StateBlob, EveryTruncationRestoresWhatItCan)
{
    Instance source;
    auto tree = source.processor.getParameterTree().copyState();
    tree.getChildWithProperty ("id", "21").setProperty ("value", 200.0f, nullptr);
    const auto full = makeHostStateBlob (tree, "KOLVAR-002", 1, "Drums");

    juce::MemoryOutputStream treeOnly;
    tree.writeToStream (treeOnly);
    const auto treeSize = treeOnly.getDataSize();

    // Lengths run from zero bytes up to and including the whole blob.
    for (size_t length = 0; length <= full.getSize(); ++length)
    {
        SCOPED_TRACE (length);
        Instance target;
        target.processor.setStateInformation (full.getData(), (int) length);

        // The tree applies only when all of its bytes are present; otherwise parameter 21 keeps
        // its default of 127.
        const auto treeComplete = length >= treeSize;
        EXPECT_EQ (valueOf (target.processor, "21"), treeComplete ? 200.0f : 127.0f);

        // Here the unit field takes the 11 bytes after the tree; any fewer leaves no unit.
        const auto unitComplete = length >= treeSize + 11;
        EXPECT_EQ (target.processor.getSelectedHardwareName(), unitComplete ? "KOLVAR-002" : "");

        // The restored threshold differs from "-Init-", which a session naming no preset is
        // compared with; "Drums", or any part of it, is unknown here and keeps the stored mark.
        EXPECT_EQ (target.processor.isPresetModified(), treeComplete);
    }
}

TEST (StateBlob, DamagedTreeKeepsOneLegalValuePerParameter)
{
    Instance instance;
    setValue (instance.processor, "14", 9.0f);

    auto tree = instance.processor.getParameterTree().copyState();
    // Each change damages the tree in one way: a value out of range, text that is no number, a
    // number as text with a leading space, a missing parameter, a duplicate inserted first, an
    // unknown id, and a child of another type.
    tree.getChildWithProperty ("id", "21").setProperty ("value", 900.0, nullptr);
    tree.getChildWithProperty ("id", "16").setProperty ("value", "fast", nullptr);
    tree.getChildWithProperty ("id", "13").setProperty ("value", " 4.0", nullptr);
    tree.removeChild (tree.getChildWithProperty ("id", "14"), nullptr);
    tree.addChild (juce::ValueTree ("PARAM", { { "id", "18" }, { "value", 7.0 } }), 0, nullptr);
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "99" }, { "value", 1.0 } }), nullptr);
    tree.appendChild (juce::ValueTree ("NOTES", { { "id", "3" }, { "value", 1.0 } }), nullptr);
    // No unit, no modified mark and no preset name, so only the tree's damage is tested.
    restore (instance.processor, makeHostStateBlob (tree, {}, 0, {}));

    expectSoundParameters (instance.processor);
    EXPECT_EQ (valueOf (instance.processor, "21"), 255.0f); // clamped into the range
    EXPECT_EQ (valueOf (instance.processor, "16"), 2.0f);   // not a number: the default
    EXPECT_EQ (valueOf (instance.processor, "13"), 4.0f);   // a number as a preset's text
    EXPECT_EQ (valueOf (instance.processor, "14"), 6.0f);   // missing: the default
    EXPECT_EQ (valueOf (instance.processor, "18"), 7.0f);   // the first of two
    // The NOTES child carries id 3 but is not a PARAM, so it does not set parameter 3.
    EXPECT_EQ (valueOf (instance.processor, "3"), 0.0f);
}

TEST (StateBlob, DamagedBytesLeaveASoundStateThatRestoresIdentically)
{
    juce::Random random (1234);
    Instance target;
    auto tree = target.processor.getParameterTree().copyState();
    tree.getChildWithProperty ("id", "21").setProperty ("value", 200.0f, nullptr);
    const auto valid = makeHostStateBlob (tree, "KOLVAR-002", 1, "Drums");

    std::vector<juce::MemoryBlock> blobs;

    // Every third round truncates the blob to a random shorter length. Every round then overwrites
    // 1 to 8 random bytes.
    for (int round = 0; round < 1500; ++round)
    {
        juce::MemoryBlock block (valid);

        if (round % 3 == 0)
            block.setSize ((size_t) random.nextInt ((int) valid.getSize()), true);

        const auto flips = 1 + random.nextInt (8);
        // The size check stops an empty block from having a byte index drawn.
        for (int i = 0; i < flips && block.getSize() > 0; ++i)
            block[random.nextInt ((int) block.getSize())] = (char) random.nextInt (256);

        blobs.push_back (block);
    }

    // Counts that promise more than the data holds, a tree nested without end, nothing at all.
    const uint8_t hugeCounts[] = { 'P', 0, 4, 0xff, 0xff, 0xff, 0x7f };
    blobs.emplace_back (hugeCounts, sizeof (hugeCounts));

    std::vector<uint8_t> deep;
    for (int i = 0; i < 100000; ++i)
        deep.insert (deep.end(), { 'T', 0, 0, 1, 1 });
    blobs.emplace_back (deep.data(), deep.size());
    blobs.emplace_back();

    for (size_t i = 0; i < blobs.size(); ++i)
    {
        SCOPED_TRACE ("blob " + std::to_string (i));
        // One instance takes every blob in turn, so each restore must also replace whatever the
        // previous one left.
        target.processor.setStateInformation (blobs[i].getData(), (int) blobs[i].getSize());
        expectSoundParameters (target.processor);

        // Whatever the instance made of the bytes, it saves and a new instance restores the same.
        const auto saved = saveHostState (target.processor);
        Instance reloaded;
        restore (reloaded.processor, saved);
        // Equal bytes after a second save show that what the instance made of damaged input is
        // stable.
        ASSERT_EQ (saveHostState (reloaded.processor), saved);
    }

    // A negative size must also leave every parameter sound.
    target.processor.setStateInformation (hugeCounts, -5);
    expectSoundParameters (target.processor);
}

TEST (StateBlob, AnyTreeReadsBackWholeAndSoDoTheFieldsAfterIt)
{
    juce::Random random (77);

    for (int round = 0; round < 500; ++round)
    {
        const auto tree = randomTree (random, 0);
        const auto unit = randomText (random, 0).toStdString();
        const auto preset = randomText (random, 0).toStdString();
        // The flag is always set, and the reader must take the four parts back in the order they
        // were written.
        const auto blob = makeHostStateBlob (tree, unit, 1, preset);

        StateBlobReader reader (blob.getData(), blob.getSize());
        // isEquivalentTo compares types, properties and children, so any character lost in
        // encoding fails here.
        ASSERT_TRUE (reader.readValueTree().isEquivalentTo (tree)) << "round " << round;
        EXPECT_EQ (reader.readString(), unit);
        EXPECT_TRUE (reader.readFlag());
        EXPECT_EQ (reader.readString(), preset);
    }
}

TEST (StateBlob, OnlyNamesThatWriteBackAsTheyWereReadAreAccepted)
{
    // Ill-formed UTF-8 decodes into characters that the framework writes back as other bytes.
    const struct
    {
        const char* what;
        const char* name;
        bool accepted;
    } cases[] = {
        { "letters of two and four bytes", "\xc3\xb6\xf0\x9f\x8e\x9b", true },
        { "the last character", "\xf4\x8f\xbf\xbf", true },
        { "a byte that only continues a sequence", "\x80", false },
        { "a sequence cut short", "\xe2\x82", false },
        { "an overlong slash", "\xc0\xaf", false },
        { "an overlong of three bytes", "\xe0\x80\xaf", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "a lead byte before plain ASCII", "\xc3\x41", false },
    };

    for (const auto& c : cases)
    {
        // A tree of that type, without properties or children.
        const auto blob = std::string ("P") + c.name + std::string ("\0\0\0", 3);
        StateBlobReader reader (blob.data(), blob.size());
        // A name counts as accepted only when the reader returns a valid tree for it.
        EXPECT_EQ (reader.readValueTree().isValid(), c.accepted) << c.what;
    }
}

TEST (StateBlob, APresetFromAnotherSourceLeavesASessionThatReopensWhole)
{
    // Legal XML, with names a host's user may well write in a preset of their own.
    const auto text = juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                              "<Parameters Quelle=\"Studio B\">\n  <PARAM id=\"21\" value=\"200.0\"/>\n"
                                              "  <Notiz Gr\xc3\xb6\xc3\x9f\x65=\"1\"/>\n</Parameters>\n");

    // The XML is read under both locales, so neither parsing nor saving may depend on the locale;
    // a locale this system cannot set is skipped.
    for (const auto* locale : { "C", "C.UTF-8" })
    {
        const ScopedLocale scoped (locale);

        if (!scoped.isSet())
            continue;

        SCOPED_TRACE (locale);
        // The preset folder is rebuilt so that Notiz.pvf is the only preset in it.
        getPresetFolder().deleteRecursively();
        ASSERT_TRUE (getPresetFolder().createDirectory());
        ASSERT_TRUE (getPresetFolder().getChildFile ("Notiz.pvf").replaceWithText (text));

        Instance source;
        restore (source.processor,
                 makeHostStateBlob (source.processor.getParameterTree().copyState(), "KOLVAR-002", 0, ""));
        // Presets are loaded by their name without the .pvf extension.
        ASSERT_TRUE (source.processor.getPresetHandler().loadPreset ("Notiz"));

        Instance reopened;
        restore (reopened.processor, saveHostState (source.processor));

        EXPECT_EQ (valueOf (reopened.processor, "21"), 200.0f);
        EXPECT_EQ (reopened.processor.getSelectedHardwareName(), "KOLVAR-002");
        EXPECT_EQ (reopened.processor.getCurrentPresetName(), "Notiz");
        // A preset just loaded counts as unmodified, and that mark must survive the save.
        EXPECT_FALSE (reopened.processor.isPresetModified());
        // An attribute the processor does not know, on the root of the preset, must survive the
        // save and restore.
        EXPECT_EQ (reopened.processor.getParameterTree().copyState()[juce::Identifier ("Quelle")], "Studio B");
    }

    // Removes the folder so that later tests start without this preset.
    getPresetFolder().deleteRecursively();
}
