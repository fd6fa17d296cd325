// What a host may do that the plug-in does not expect: hand it the state saved in the other
// format, an empty or a damaged state; scan it; and create it again after its last instance went.

#include "HostStateFormat.h"
#include "HostedChecks.h"
#include "HostingEnvironment.h"

#include <Poco/Net/StreamSocket.h>
#include <gtest/gtest.h>

namespace
{
PluginFormat otherThan (PluginFormat format)
{
    return format == PluginFormat::vst3 ? PluginFormat::lv2 : PluginFormat::vst3;
}

/** Every file under the folder, by path relative to it. */
juce::StringArray listFiles (const juce::File& folder)
{
    juce::StringArray paths;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*",
                                                   juce::File::FollowSymlinks::no))
        paths.add (file.getRelativePathFrom (folder));

    return paths;
}

/** Connects to the hub and returns the number the hub gave the connection; 0 when it did not
    accept it within ten seconds. */
int connectAsClient (HubSimulator& hub, Poco::Net::StreamSocket& socket)
{
    socket.connect (Poco::Net::SocketAddress ("127.0.0.1", (Poco::UInt16) hub.getPort()));
    const auto address = socket.address().toString();
    int number = 0;

    hub.waitUntil (
        [&]
        {
            for (const auto& client : hub.getClients())
                if (client.address == address)
                    number = client.id;

            return number != 0;
        },
        std::chrono::seconds (10));

    return number;
}

bool isTheProductsOwn (const juce::String& path)
{
    return path.startsWith (".config/Plovent Pro Audio/") || path.startsWith ("Documents/Plovent Pro Audio/");
}

/** Damaged versions of a good blob. */
std::vector<std::pair<const char*, juce::MemoryBlock>> damage (const juce::MemoryBlock& good)
{
    juce::MemoryBlock garbage (good.getSize());
    juce::Random (3).fillBitsRandomly (garbage.getData(), garbage.getSize());

    juce::MemoryBlock flipped (good);
    for (size_t i = 0; i < flipped.getSize(); i += 7)
        flipped[i] = (char) ~flipped[i];

    return { { "empty", {} },
             { "cut in the parameter tree", { good.getData(), good.getSize() / 2 } },
             { "random bytes", garbage },
             { "every seventh byte flipped", flipped } };
}

class HostedState : public ::testing::TestWithParam<PluginFormat>
{
protected:
    HubSimulator& hub = HostingEnvironment::getHub();
};
} // namespace

TEST_P (HostedState, TheOtherFormatsStateRestoresAlike)
{
    // A session moves from a host of the other format: the plug-in's blob goes into this format's state.
    const auto unit = HostingEnvironment::takeUnit();
    juce::MemoryBlock blob;

    {
        HostedInstance source (HostingEnvironment::getHost(), otherThan (GetParam()));
        ASSERT_TRUE (source.isLoaded()) << source.getLoadError();
        ASSERT_TRUE (holdUnit (source, unit));
        source.automate (21, normalised (21, 200));
        source.automate (10, normalised (10, 1));
        ASSERT_TRUE (hub.waitForControl (unit, 10, 1, std::chrono::seconds (10)));
        blob = HostStateFormat::extractBlob (source.getFormat(), source.saveState());
    }

    const auto saved = PluginStateBlob::read (blob);
    ASSERT_TRUE (saved);
    ASSERT_TRUE (HostingEnvironment::waitUntilFree (unit));

    HostedInstance instance (HostingEnvironment::getHost(), GetParam());
    ASSERT_TRUE (instance.isLoaded()) << instance.getLoadError();
    instance.restoreState (HostStateFormat::replaceBlob (GetParam(), instance.saveState(), blob));

    EXPECT_TRUE (HostingEnvironment::waitUntilInStep (unit, *saved));
    EXPECT_TRUE (instance.runUntil ([&] { return instance.getOwnParameters()[10]->getCurrentValueAsText() == "Low"; }));

    // Both formats keep the same blob for the same state.
    EXPECT_EQ (HostStateFormat::extractBlob (GetParam(), instance.saveState()), blob);
}

TEST_P (HostedState, AnEmptyOrDamagedStateLeavesTheValuesAndTheInstanceWorks)
{
    HostedInstance instance (HostingEnvironment::getHost(), GetParam());
    ASSERT_TRUE (instance.isLoaded()) << instance.getLoadError();
    const auto unit = HostingEnvironment::takeUnit();
    ASSERT_TRUE (holdUnit (instance, unit));
    instance.automate (21, normalised (21, 200));
    ASSERT_TRUE (hub.waitForControl (unit, 21, 200, std::chrono::seconds (10)));

    const auto good = instance.saveState();
    const auto goodBlob = HostStateFormat::extractBlob (GetParam(), good);
    const auto signal = makeSignal (512);

    for (const auto& [what, blob] : damage (goodBlob))
    {
        SCOPED_TRACE (what);
        instance.restoreState (HostStateFormat::replaceBlob (GetParam(), good, blob));

        const auto kept = instance.savePluginState();
        ASSERT_TRUE (kept);
        EXPECT_EQ (kept->getValue (21), 200);
        EXPECT_EQ (instance.getOwnParameters()[21]->getCurrentValueAsText(), "200");
        EXPECT_TRUE (isBitExact (instance.process (signal), signal));

        // The state the host saved before still brings everything back.
        instance.restoreState (good);
        EXPECT_TRUE (HostingEnvironment::waitUntilInStep (unit, *PluginStateBlob::read (goodBlob)));
    }
}

TEST_P (HostedState, ScanningStartsNoLinkAndWritesOnlyTheProductsOwnFiles)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto filesBefore = listFiles (home);

    // The hub numbers connections in the order it accepts them: connections of the test's own
    // before and after the scan are numbered one after the other unless the scan connected too.
    Poco::Net::StreamSocket before, after;
    const auto beforeScan = connectAsClient (hub, before);
    ASSERT_NE (HostingEnvironment::getHost().scan (GetParam()), nullptr);
    EXPECT_EQ (connectAsClient (hub, after), beforeScan + 1) << "the scan connected to the hub";

    for (const auto& path : listFiles (home))
        EXPECT_TRUE (filesBefore.contains (path) || isTheProductsOwn (path)) << "the scan wrote " << path;
}

TEST_P (HostedState, ANewInstanceWorksAfterTheLastOneWent)
{
    // Each life ends with the format's last instance, which shuts the plug-in's own copy of JUCE
    // down. An LV2 host also closes the bundle's library then (the system unloads it unless the
    // process depends on it otherwise), and opens it again for the next instance; JUCE's VST3 host
    // keeps a module open once it has opened it.
    for (int life = 1; life <= 2; ++life)
    {
        SCOPED_TRACE (life);
        HostedInstance instance (HostingEnvironment::getHost(), GetParam());
        ASSERT_TRUE (instance.isLoaded()) << instance.getLoadError();

        const auto unit = HostingEnvironment::takeUnit();
        ASSERT_TRUE (holdUnit (instance, unit));
        instance.automate (21, normalised (21, 100 + life));
        EXPECT_TRUE (hub.waitForControl (unit, 21, (uint16_t) (100 + life), std::chrono::seconds (10)));

        const auto signal = makeSignal (256);
        EXPECT_TRUE (isBitExact (instance.process (signal), signal));
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, ::testing::Values (PluginFormat::vst3, PluginFormat::lv2),
                          [] (const auto& info) { return std::string (getFormatName (info.param)); });
