// A preset folder holds whatever users, sync tools and other machines put there. Whatever it
// holds, a new instance is built in good time and lists exactly the presets that can be read:
// a file that would crash or hang an XML parser, a link that makes the folder endless or a pipe
// that never answers is skipped, with a line in the log.

#include "plugin/KolvarControlAudioProcessor.h"
#include "presets/PresetFolder.h"
#include "support/JucePrinters.h"
#include "support/RecordingLogger.h"
#include "support/ReservedPort.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

using namespace std::chrono_literals;

namespace
{
constexpr const char* presetText = R"(<?xml version="1.0" encoding="UTF-8"?>

<Parameters version="1.2.2">
  <PARAM id="21" value="200.0"/>
</Parameters>
)";

juce::File presetFile (const juce::String& path) { return getPresetFolder().getChildFile (path); }

bool write (const juce::String& path, const juce::String& text)
{
    const auto file = presetFile (path);
    return file.getParentDirectory().createDirectory() && file.replaceWithText (text);
}

bool link (const juce::String& path, const juce::File& target)
{
    return ::symlink (target.getFullPathName().toRawUTF8(), presetFile (path).getFullPathName().toRawUTF8()) == 0;
}

/** Takes every permission away; false when this process can read the file all the same (root can). */
bool lockAway (const juce::String& path)
{
    const auto file = presetFile (path);
    return ::chmod (file.getFullPathName().toRawUTF8(), 0) == 0 &&
           ::access (file.getFullPathName().toRawUTF8(), R_OK) != 0;
}

juce::String nestedText (int depth)
{
    juce::String text;
    text.preallocateBytes ((size_t) depth * 7);

    for (int i = 0; i < depth; ++i)
        text << "<a>";

    for (int i = 0; i < depth; ++i)
        text << "</a>";

    return text;
}

/** Deletes the preset folder, giving back any permission a case took away. */
void removePresetFolder()
{
    namespace fs = std::filesystem;
    const fs::path folder = getPresetFolder().getFullPathName().toStdString();
    std::error_code error;

    for (auto entry = fs::recursive_directory_iterator (folder, error); entry != fs::end (entry);
         entry.increment (error))
        if (!entry->is_symlink())
            fs::permissions (entry->path(), fs::perms::owner_all, fs::perm_options::add, error);

    getPresetFolder().deleteRecursively();
}

juce::File outsideFolder() { return getPresetFolder().getSiblingFile ("Elsewhere"); }

/** A damaged preset folder: how to damage it (false when it cannot be damaged so here), the
    names listed beside the good presets, and the file named in the log, if any. */
struct Damage
{
    const char* what;
    std::function<bool()> make;
    juce::StringArray alsoListed;
    const char* logged;
};

const Damage damages[] = {
    { "a file nested 50 000 levels deep", [] { return write ("Deep.pvf", nestedText (50000)); }, {}, "Deep.pvf" },
    { "a file larger than 1 MiB",
      [] { return write ("Huge.pvf", juce::String (presetText) + juce::String::repeatedString (" ", 1100000)); },
      {},
      "Huge.pvf" },
    { "a file that is not XML",
      [] { return write ("Noise.pvf", "\x01\x7f<<&&\xff\xfe not a preset"); },
      {},
      "Noise.pvf" },
    { "a document type to be read from a pipe",
      []
      {
          return ::mkfifo (presetFile ("Pipe").getFullPathName().toRawUTF8(), 0600) == 0 &&
                 write ("Typed.pvf", R"(<!DOCTYPE Parameters SYSTEM "Pipe"><Parameters>&e;</Parameters>)");
      },
      {},
      "Typed.pvf" },
    { "an instruction before text, which the framework's XML parser reads for ever",
      [] { return write ("Endless.pvf", "<Parameters><?pi ?>text</Parameters>"); },
      { "Endless" },
      nullptr },
    { "two links back into the folder",
      [] { return link ("a", getPresetFolder()) && link ("b", getPresetFolder()); },
      {},
      nullptr },
    { "a link out of the folder to one that links back",
      []
      {
          return outsideFolder().getChildFile ("Far.pvf").replaceWithText (presetText) &&
                 ::symlink (getPresetFolder().getFullPathName().toRawUTF8(),
                            outsideFolder().getChildFile ("back").getFullPathName().toRawUTF8()) == 0 &&
                 link ("Out", outsideFolder());
      },
      { "Out/Far" },
      nullptr },
    { "a link to a sub-folder", [] { return link ("Alias", presetFile ("Sub")); }, {}, nullptr },
    { "a pipe named like a preset",
      [] { return ::mkfifo (presetFile ("Pipe.pvf").getFullPathName().toRawUTF8(), 0600) == 0; },
      {},
      "Pipe.pvf" },
    { "a link to itself named like a preset",
      [] { return link ("Self.pvf", presetFile ("Self.pvf")); },
      {},
      "Self.pvf" },
    { "an unreadable file",
      [] { return write ("Locked.pvf", presetText) && lockAway ("Locked.pvf"); },
      {},
      "Locked.pvf" },
    { "an unreadable folder",
      [] { return write ("Locked/Inside.pvf", presetText) && lockAway ("Locked"); },
      {},
      "Locked" },
    { "a folder named like a preset",
      [] { return write ("Bank.pvf/Inner.pvf", presetText); },
      { "Bank.pvf/Inner" },
      nullptr },
    { "a file named like a folder", [] { return write ("Sub.pvf", presetText); }, { "Sub" }, nullptr },
};
} // namespace

TEST (DamagedPresetFolder, NewInstancesAreBuiltAndListExactlyTheGoodPresets)
{
    for (const auto& damage : damages)
    {
        SCOPED_TRACE (damage.what);
        removePresetFolder();
        outsideFolder().deleteRecursively();
        ASSERT_TRUE (outsideFolder().createDirectory());
        ASSERT_TRUE (write ("Good.pvf", presetText) && write ("Sub/Good Too.pvf", presetText));

        if (!damage.make())
        {
            std::printf ("not checked here (this process can still read it): %s\n", damage.what);
            continue;
        }

        RecordingLogger logger;
        const Watchdog watchdog (60s, std::string ("an instance over a preset folder with ") + damage.what);
        const ReservedPort noHub;
        KolvarControlAudioProcessor processor (noHub.getPort());

        auto expected = juce::StringArray { "-Init-", "Good", "Sub/Good Too" };
        expected.addArray (damage.alsoListed);
        expected.sort (true);
        EXPECT_EQ (processor.getPresetHandler().getPresetNames(), expected);
        EXPECT_EQ (processor.getPresetHandler().getPreset ("Good").values.at ("21"), 200);

        if (damage.logged != nullptr)
        {
            EXPECT_TRUE (logger.lines.joinIntoString ("\n").contains (presetFile (damage.logged).getFullPathName()))
                << logger.lines.joinIntoString ("\n");
        }
    }

    removePresetFolder();
    outsideFolder().deleteRecursively();
}
