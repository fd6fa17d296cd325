// The standalone app's command line, run as a script runs it, without a display: its help, and
// the headless recall sheet "--recall-sheet PRESET.pvf OUT.png".

#include "hub/FrameWriter.h"
#include "hub/HubProtocol.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarParameterTable.h"
#include "support/HubAddressSetting.h"
#include "support/TemporaryHome.h"

#include <Poco/Net/StreamSocket.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <mutex>

using namespace std::chrono_literals;

namespace
{
// exitCode stays -1 when the process could not be started or did not finish within the wait.
struct Run
{
    int exitCode = -1;
    juce::String output;
};

/** Runs the app with no display at all, so that any window it tried to open would fail. */
Run runApp (const juce::StringArray& arguments)
{
    juce::ChildProcess app;
    Run run;
    // env -u DISPLAY starts the app with the DISPLAY variable removed, so even a test run under a
    // display server gives it none.
    juce::StringArray command { "env", "-u", "DISPLAY", KOLVAR_STANDALONE_APP };
    command.addArray (arguments);

    if (app.start (command))
    {
        // Reads until the app closes its output, so the wait below normally returns at once; the
        // default stream flags give stdout and stderr together.
        run.output = app.readAllProcessOutput();
        // The wait is 60000 ms; a timeout counts as -1, like a failed start.
        run.exitCode = app.waitForProcessToFinish (60000) ? (int) app.getExitCode() : -1;
    }

    return run;
}

Run runApp (const juce::File& preset, const juce::File& picture)
{
    // The preset comes first, then the picture, the order the app's option takes.
    return runApp ({ "--recall-sheet", preset.getFullPathName(), picture.getFullPathName() });
}

/** A preset file as the preset bar saves one: every parameter at its default but those given. */
void writePreset (const juce::File& file, const std::map<int, int>& values)
{
    juce::XmlElement root ("Parameters");

    // Every parameter id gets a PARAM element, so the file is complete whichever values are
    // overridden.
    for (int id = 0; id < KolvarParameterTable::numParameters; ++id)
    {
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", juce::String (id));
        const auto found = values.find (id);
        const auto value =
            found != values.end() ? found->second : KolvarParameterTable::entries[(size_t) id].defaultValue;
        // Written with one decimal place, so 60 becomes "60.0", the same form the damaged presets
        // below use.
        param->setAttribute ("value", juce::String ((double) value, 1));
    }

    // An ASSERT in a void helper only returns from this function; the calling test goes on and
    // fails later on the missing file.
    ASSERT_TRUE (root.writeTo (file));
}

struct RecallSheetCommandLine : public ::testing::Test
{
    // A fresh folder per test under the temporary home; the destructor removes it with everything
    // the app wrote into it.
    RecallSheetCommandLine() { folder.createDirectory(); }
    ~RecallSheetCommandLine() override { folder.deleteRecursively(); }

    juce::StringArray filesLeft() const
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());

        // Case-sensitive sort, so comparing against a fixed list does not depend on the order the
        // file system returns.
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

    // The text sheet goes beside the picture, named after it with .txt, and its lines end in CRLF.
    const auto text = folder.getChildFile ("Sheet.txt").loadFileAsString();
    EXPECT_TRUE (text.contains ("Preset: Vocal Smash\r\n")) << text;
    // Parameter 21 was written as 60 and 18 as 8; each line shows the formatted value, then the
    // raw value in brackets.
    EXPECT_TRUE (text.contains ("  THRESHOLD     -18.40 dB   [60]\r\n")) << text;
    EXPECT_TRUE (text.contains ("  MAKEUP        4.0 dB      [8]\r\n")) << text;
}

TEST_F (RecallSheetCommandLine, AnOutputNamedWithoutPngGetsTheExtension)
{
    const auto preset = folder.getChildFile ("Vocal Smash.pvf");
    writePreset (preset, {});

    const auto run = runApp (preset, folder.getChildFile ("Sheet"));
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Exactly these three files: the app wrote Sheet.png rather than a file named Sheet, plus the
    // text beside it.
    EXPECT_EQ (filesLeft(), juce::StringArray ({ "Sheet.png", "Sheet.txt", "Vocal Smash.pvf" }));
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (picture).isValid());
    // The printed path is the one actually written, with the extension added.
    EXPECT_TRUE (run.output.contains (picture.getFullPathName())) << run.output;
}

TEST_F (RecallSheetCommandLine, NeverTouchesTheNetwork)
{
    // A hub of the test's own, where the settings of the app's home send every instance.
    std::mutex lock;
    std::vector<std::string> registrations;
    auto options = HubSimulator::onFreePort (1);
    options.bindAddress = "127.63.0.1";
    HubSimulator hub (options);
    // The observer may run on a thread other than the test's, so it takes the lock before touching
    // registrations.
    hub.setMessageObserver (
        [&] (int, const HubFrameReader::Message& message)
        {
            const std::lock_guard<std::mutex> held (lock);

            if (message.tag == "PLUG")
                registrations.push_back (message.name);
        });
    hub.start();
    storeHubAddress (juce::String (options.bindAddress) + ":" + juce::String (hub.getPort()));

    const auto preset = folder.getChildFile ("Vocal Smash.pvf");
    writePreset (preset, {});
    ASSERT_EQ (runApp (preset, picture).exitCode, 0);

    // The app has ended: a registration of its own would have come before this one.
    Poco::Net::StreamSocket marker (Poco::Net::SocketAddress (options.bindAddress, (Poco::UInt16) hub.getPort()));
    std::array<uint8_t, HubProtocol::maxFrameSize> frame;
    // A plug-in registration frame named "marker", which the observer records like any other PLUG
    // message.
    const auto size = writePluginRegistration (frame.data(), 1, "marker");
    ASSERT_EQ (marker.sendBytes (frame.data(), (int) size), (int) size);
    // Once one client is registered, the marker's registration has been handled and recorded.
    ASSERT_TRUE (hub.waitForRegisteredClients (1, 5s));

    // The lock keeps the observer from writing while the list is compared.
    const std::lock_guard<std::mutex> held (lock);
    EXPECT_EQ (registrations, std::vector<std::string> { "marker" });
}

TEST (StandaloneCommandLine, WithoutADisplayTheWindowSaysSoAndTheHelpStillWorks)
{
    const auto window = runApp (juce::StringArray {});
    // No arguments means opening the window, which cannot work without a display, so the app must
    // exit with an error and a message.
    EXPECT_NE (window.exitCode, 0);
    EXPECT_TRUE (window.output.contains ("needs a display")) << window.output;

    const auto help = runApp ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);

    // Each option must at least be named in the help text.
    for (const auto* option : { "--select-hardware", "--recall-sheet", "--help" })
        EXPECT_TRUE (help.output.contains (option)) << help.output;
}

TEST_F (RecallSheetCommandLine, RefusesADamagedPresetAndAnUnwritableTarget)
{
    const auto good = folder.getChildFile ("Good.pvf");
    writePreset (good, {});
    const auto notAPreset = folder.getChildFile ("Settings.pvf");
    // Well-formed XML whose root is not Parameters.
    notAPreset.replaceWithText ("<?xml version=\"1.0\"?>\n<Settings><PARAM id=\"21\" value=\"60.0\"/></Settings>\n");
    const auto truncated = folder.getChildFile ("Truncated.pvf");
    // Cut off in the middle of an attribute.
    truncated.replaceWithText ("<?xml version=\"1.0\"?>\n<Parameters><PARAM id=\"21\" val");
    // Deep enough to overflow the stack of a parser that recurses once per level.
    const auto deep = folder.getChildFile ("Deep.pvf");
    // 50000 nested elements inside a real Parameters root.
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
        // After each refused run only the four presets remain: no picture, text or partial file is
        // left behind.
        EXPECT_EQ (filesLeft(), juce::StringArray ({ "Deep.pvf", "Good.pvf", "Settings.pvf", "Truncated.pvf" }));
    }
}
