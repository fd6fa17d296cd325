// The standalone app's headless recall sheet: "--recall-sheet PRESET.pvf OUT.png", run as a script
// runs it, without a display.

#include "plugin/KolvarParameterTable.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

/** Runs the app with no display at all, so that any window it tried to open would fail. */
Run runApp (const juce::File& preset, const juce::File& picture)
{
    juce::ChildProcess app;
    Run run;

    if (app.start (juce::StringArray { "env", "-u", "DISPLAY", KOLVAR_STANDALONE_APP, "--recall-sheet",
                                       preset.getFullPathName(), picture.getFullPathName() }))
    {
        run.output = app.readAllProcessOutput();
        run.exitCode = app.waitForProcessToFinish (60000) ? (int) app.getExitCode() : -1;
    }

    return run;
}

/** A preset file as the preset bar saves one: every parameter at its default but those given. */
void writePreset (const juce::File& file, const std::map<int, int>& values)
{
    juce::XmlElement root ("Parameters");

    for (int id = 0; id < KolvarParameterTable::numParameters; ++id)
    {
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", juce::String (id));
        const auto found = values.find (id);
        const auto value =
            found != values.end() ? found->second : KolvarParameterTable::entries[(size_t) id].defaultValue;
        param->setAttribute ("value", juce::String ((double) value, 1));
    }

    ASSERT_TRUE (root.writeTo (file));
}

struct RecallSheetCommandLine : public ::testing::Test
{
    RecallSheetCommandLine() { folder.createDirectory(); }
    ~RecallSheetCommandLine() override { folder.deleteRecursively(); }

    juce::StringArray filesLeft() const
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

    const juce::File folder { TemporaryHome::current().getChildFile ("sheets") };
    const juce::File picture { folder.getChildFile ("Sheet.png") };
};
} // namespace

TEST_F (RecallSheetCommandLine, WritesThePictureAndTheTextOfAGoodPreset)
{
    const auto preset = folder.getChildFile ("Vocal Smash.pvf");
    writePreset (preset, { { 21, 60 }, { 18, 8 } });

    const auto run = runApp (preset, picture);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto image = juce::ImageFileFormat::loadFrom (picture);
    EXPECT_EQ (image.getWidth(), 1324);
    EXPECT_GT (image.getHeight(), 160);

    const auto text = folder.getChildFile ("Sheet.txt").loadFileAsString();
    EXPECT_TRUE (text.contains ("Preset: Vocal Smash\r\n")) << text;
    EXPECT_TRUE (text.contains ("  THRESHOLD     -18.40 dB   [60]\r\n")) << text;
    EXPECT_TRUE (text.contains ("  MAKEUP        4.0 dB      [8]\r\n")) << text;
}

TEST_F (RecallSheetCommandLine, RefusesADamagedPresetAndAnUnwritableTarget)
{
    const auto good = folder.getChildFile ("Good.pvf");
    writePreset (good, {});
    const auto notAPreset = folder.getChildFile ("Settings.pvf");
    notAPreset.replaceWithText ("<?xml version=\"1.0\"?>\n<Settings><PARAM id=\"21\" value=\"60.0\"/></Settings>\n");
    const auto truncated = folder.getChildFile ("Truncated.pvf");
    truncated.replaceWithText ("<?xml version=\"1.0\"?>\n<Parameters><PARAM id=\"21\" val");
    // Deep enough to overflow the stack of a parser that recurses once per level.
    const auto deep = folder.getChildFile ("Deep.pvf");
    deep.replaceWithText ("<Parameters>" + juce::String::repeatedString ("<a>", 50000) +
                          juce::String::repeatedString ("</a>", 50000) + "</Parameters>");

    const struct
    {
        juce::File preset, target;
        const char* message;
    } cases[] {
        { notAPreset, picture, "holds no Kolvar Control parameters" },
        { truncated, picture, "holds no Kolvar Control parameters" },
        { deep, picture, "holds no Kolvar Control parameters" },
        { good, good.getChildFile ("Sheet.png"), "could not be written" },
    };

    for (const auto& refused : cases)
    {
        SCOPED_TRACE (refused.preset.getFileName() + " -> " + refused.target.getFullPathName());
        const auto run = runApp (refused.preset, refused.target);

        EXPECT_NE (run.exitCode, 0);
        EXPECT_TRUE (run.output.contains (refused.message)) << run.output;
        EXPECT_EQ (filesLeft(), juce::StringArray ({ "Deep.pvf", "Good.pvf", "Settings.pvf", "Truncated.pvf" }));
    }
}
