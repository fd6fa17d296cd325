/*
 * Tests the process-wide settings store against a settings file in the test's temporary home. Each
 * test writes the file's text by hand, has the store read it again, and then checks what the store
 * reports, which hub a new processor instance connects to, what is logged, and what a save leaves
 * on disk. The fixture deletes the file before and after every test, so no test sees another
 * test's file.
 */
#include "settings/AppSettings.h"
#include "RawTestHub.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/RecordingLogger.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
// The expected place of the file, relative to the temporary home. The tests compare it with the
// store's own file, so if the store keeps its file elsewhere this path must change with it.
juce::File settingsFile()
{
    return TemporaryHome::current().getChildFile (".config/Plovent Pro Audio/Kolvar Control.xml");
}

/** Starts every test without a settings file; the file is written by hand, as a user or an older
    version might leave it, and the process-wide store reads it again. */
class AppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { removeFile(); }
    void TearDown() override { removeFile(); }

    // The reload must come after the deletion: the store keeps what it last read, and without the
    // reload the next test would start with the old values.
    static void removeFile()
    {
        settingsFile().deleteFile();
        reloadAppSettings();
    }

    // A failed ASSERT_TRUE ends only this helper, not the calling test.
    static void writeFile (const juce::String& content)
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (content));
        reloadAppSettings();
    }

    // The address goes into the attribute text as given. Case texts therefore hold no quotes or
    // angle brackets.
    static void writeHubAddress (const juce::String& address)
    {
        writeFile ("<PROPERTIES><VALUE name=\"MasterIpAddress\" val=\"" + address + "\"/></PROPERTIES>");
    }

    // The store's value for the key, or an empty string when the key is absent.
    static juce::String read (const char* key) { return getAppSettings().getUserSettings()->getValue (key); }
};
} // namespace

TEST_F (AppSettingsTest, LivesInTheUsersConfigFolder)
{
    EXPECT_EQ (getAppSettings().getUserSettings()->getFile(), settingsFile());
    EXPECT_TRUE (settingsFile().isAChildOf (TemporaryHome::current()));
}

TEST_F (AppSettingsTest, StoredHubAddressDecidesWhereANewInstanceConnects)
{
    // Three hubs: the default address on the instance's port, another address on that port, and
    // the default address on a port of its own, which a stored "{port}" names.
    enum Hub
    {
        // These values index the hubs array built for each case.
        first,
        second,
        third
    };

    // What the file holds (nothing: no file), the hub the link goes to, and whether the value is
    // reported as unusable.
    const std::vector<std::tuple<const char*, Hub, bool>> cases {
        { nullptr, first, false },
        { "127.0.0.2", second, false },
        { "127.0.0.2 ", second, false },
        { " 127.0.0.2", second, false },
        { "localhost", first, true },
        { "127.0.0.2.7", first, true },
        { "", first, false },
        { "127.0.0.1:{port}", third, false },
        { "127.0.0.2:0", first, true },
        { "127.0.0.2:65536", first, true },
        { "127.0.0.2:", first, true },
        { "localhost:{port}", first, true },
        { "127.0.0.1:+{port}", first, true },
    };

    // Every case gets three fresh hubs. The expectations say that surrounding spaces are ignored,
    // that a host name or an address with five parts falls back to the first hub with a report,
    // and that an empty value falls back without one. For ports, 0, 65536, an empty port and a
    // signed port are all reported.
    for (const auto& [stored, target, reported] : cases)
    {
        SCOPED_TRACE (stored == nullptr ? "no file" : stored);
        RawTestHub firstHub (0, "127.0.0.1");
        // This hub shares the first hub's port on another loopback address, so an address stored
        // without a port reaches it through the instance's own port.
        RawTestHub secondHub (firstHub.getPort(), "127.0.0.2");
        RawTestHub thirdHub (0, "127.0.0.1");
        RawTestHub* const hubs[] { &firstHub, &secondHub, &thirdHub };
        const auto text = juce::String (stored).replace ("{port}", juce::String (thirdHub.getPort()));

        if (stored == nullptr)
            removeFile();
        else
            writeHubAddress (text);

        // Records the log lines written from here on.
        RecordingLogger logger;

        // An unusable value is reported by the first instance only: a second one says nothing.
        for (int instance = 0; instance < (reported ? 2 : 1); ++instance)
        {
            KolvarControlAudioProcessor processor (firstHub.getPort());
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            // Waiting for instance + 1 "PLUG" messages shows that each instance, the second
            // included, reached the target hub.
            ASSERT_TRUE (hubs[target]->waitForMessages ("PLUG", (size_t) instance + 1, 5s));
        }

        for (const auto other : { first, second, third })
        {
            if (other != target)
            {
                // A wrong hub must see no connection at all, not merely no messages.
                EXPECT_EQ (hubs[other]->getNumConnections(), 0) << "hub " << other;
            }
        }

        // This is one line even when two instances ran, because only the first one reports.
        ASSERT_EQ (logger.lines.size(), reported ? 1 : 0);

        if (reported)
        {
            // The report quotes the stored text as written, names the file, and names the fallback
            // address.
            EXPECT_TRUE (logger.lines[0].contains ("\"" + text + "\""));
            EXPECT_TRUE (logger.lines[0].contains (settingsFile().getFullPathName()));
            EXPECT_TRUE (logger.lines[0].contains ("127.0.0.1"));
        }
    }
}

// Keys spelled in other case, such as "hublocation" and "MASTERIPADDRESS", are still found under
// their usual keys.
TEST_F (AppSettingsTest, KeysAreReadWithoutRegardToCase)
{
    writeFile (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="hublocation" val="Remote"/>
  <VALUE name="MASTERIPADDRESS" val="10.0.0.7"/>
  <VALUE name="WindowResolution" val="150%"/>
</PROPERTIES>)");

    EXPECT_EQ (read (AppSettingsKeys::hubLocation), "Remote");
    EXPECT_EQ (readHubAddress(), "10.0.0.7");
    EXPECT_EQ (read (AppSettingsKeys::windowResolution), "150%");
}

// Covers an empty file, cut-off XML, bytes that are not XML, and XML with the wrong root element.
TEST_F (AppSettingsTest, DamagedFilesGiveDefaultsAndAreLeftAlone)
{
    for (const auto* content : { "", "<PROPERTIES><VALUE name=", "\x01\x02 not xml", "<OTHER/>" })
    {
        SCOPED_TRACE (content);
        writeFile (content);

        EXPECT_EQ (getAppSettings().getUserSettings()->getAllProperties().size(), 0);
        EXPECT_EQ (readHubAddress(), "127.0.0.1");

        // The save succeeds even though it writes nothing; the comparison that follows is what
        // shows the damaged file was left untouched.
        EXPECT_TRUE (saveAppSettings());
        EXPECT_EQ (settingsFile().loadFileAsString(), juce::String (content));
    }
}

TEST_F (AppSettingsTest, WrittenValuesReachTheFileAsPropertiesXml)
{
    getAppSettings().getUserSettings()->setValue (AppSettingsKeys::masterIpAddress, "192.0.2.1");
    ASSERT_TRUE (saveAppSettings());

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    // The key keeps its stored spelling, "MasterIpAddress", in the name attribute, and its value
    // goes in the val attribute.
    auto* value = xml->getChildByAttribute ("name", "MasterIpAddress");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "192.0.2.1");
}
