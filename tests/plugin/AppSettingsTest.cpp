/*
 * Checks the app settings store against a settings file under the temporary home directory. Each
 * test writes or deletes that file by hand, then makes the store read it again by resetting its
 * storage parameters. TearDown deletes the file and reloads, so the next test starts from a
 * missing file. Together the tests cover the file's place, the defaults, case-blind key lookup,
 * damaged files being read as empty and left as they are, and the XML layout that saving produces.
 */
#include "plugin/AppSettings.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// The path the store is expected to use; the tests compare the store's own file against it.
juce::File settingsFile()
{
    return TemporaryHome::current().getChildFile (".config/Plovent Pro Audio/Kolvar Control.xml");
}

/** Writes the settings file by hand and makes the store read it again. */
class AppSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Reloading after the delete drops the values the last test wrote, which would otherwise
        // stay in memory.
        settingsFile().deleteFile();
        reload();
    }

    static void writeFile (const juce::String& content)
    {
        // A failed ASSERT here returns only from this helper, and the calling test carries on.
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (content));
        reload();
    }

    // Setting the storage parameters again makes the store read the file from disk.
    static void reload() { getAppSettings().setStorageParameters (getAppSettingsOptions()); }

    static juce::String read (const char* key, const char* fallback)
    {
        // The fallback is returned when the file holds no value for the key.
        return getAppSettings().getUserSettings()->getValue (key, fallback);
    }
};
} // namespace

TEST_F (AppSettingsTest, LivesInTheUsersConfigFolder)
{
    EXPECT_EQ (getAppSettings().getUserSettings()->getFile(), settingsFile());
    EXPECT_TRUE (settingsFile().isAChildOf (TemporaryHome::current()));
}

TEST_F (AppSettingsTest, MissingFileGivesTheDefaults)
{
    using namespace AppSettingsKeys;
    EXPECT_EQ (read (hubLocation, defaultHubLocation), "Local");
    EXPECT_EQ (read (masterIpAddress, defaultMasterIpAddress), "127.0.0.1");
    EXPECT_EQ (read (windowResolution, defaultWindowResolution), "100%");
}

TEST_F (AppSettingsTest, KeysAreReadWithoutRegardToCase)
{
    // Each name differs in case from the key that reads it.
    writeFile (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="hublocation" val="Remote"/>
  <VALUE name="MASTERIPADDRESS" val="10.0.0.7"/>
  <VALUE name="WindowResolution" val="150%"/>
</PROPERTIES>)");

    using namespace AppSettingsKeys;
    EXPECT_EQ (read (hubLocation, defaultHubLocation), "Remote");
    EXPECT_EQ (read (masterIpAddress, defaultMasterIpAddress), "10.0.0.7");
    EXPECT_EQ (read (windowResolution, defaultWindowResolution), "150%");
}

TEST_F (AppSettingsTest, DamagedFilesGiveDefaultsAndAreLeftAlone)
{
    // An empty file, a cut-off element, bytes that are not XML, and XML with a different root tag.
    for (const auto* content : { "", "<PROPERTIES><VALUE name=", "\x01\x02 not xml", "<OTHER/>" })
    {
        SCOPED_TRACE (content);
        writeFile (content);

        using namespace AppSettingsKeys;
        EXPECT_EQ (read (hubLocation, defaultHubLocation), "Local");
        EXPECT_EQ (read (masterIpAddress, defaultMasterIpAddress), "127.0.0.1");

        // Saving must report success yet leave the damaged file byte for byte as it was, which the
        // next line checks.
        EXPECT_TRUE (getAppSettings().saveIfNeeded());
        EXPECT_EQ (settingsFile().loadFileAsString(), juce::String (content));
    }
}

TEST_F (AppSettingsTest, WrittenValuesReachTheFileAsPropertiesXml)
{
    // Changing a value is what gives saveIfNeeded something to write.
    getAppSettings().getUserSettings()->setValue (AppSettingsKeys::masterIpAddress, "192.0.2.1");
    ASSERT_TRUE (getAppSettings().saveIfNeeded());

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    // The file must carry the name in exactly this case.
    auto* value = xml->getChildByAttribute ("name", "MasterIpAddress");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "192.0.2.1");
}
