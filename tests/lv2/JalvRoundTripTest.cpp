// The LV2 bundle in a real host: jalv on a JACK server with the dummy driver, talking to the
// hub simulator on a free port; the settings in the test's temporary home point every instance
// there, jalv's included.

#include "JackAudioProbe.h"
#include "Lv2TestHost.h"
#include "SpawnedProcess.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HostStateBlob.h"
#include "support/HubAddressSetting.h"
#include "support/Polling.h"
#include "support/ReservedPort.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
const std::string pluginUri = KOLVAR_LV2_URI;
const std::string serverName = "kolvar-test-" + std::to_string (getpid());
const std::string unit = "Kolvar-002";

juce::File scratch (const juce::String& name) { return TemporaryHome::current().getChildFile (name); }

/** The end of the log that the test's programs write, for failure messages. */
std::string logTail (const juce::File& log)
{
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    lines.removeRange (0, lines.size() - 40);
    return "\n" + lines.joinIntoString ("\n").toStdString();
}

/** The state a host would hold for an instance that controls the unit, threshold at 200. */
std::string statePointingAtUnit()
{
    const ReservedPort noHub;
    KolvarControlAudioProcessor processor (noHub.getPort());
    auto tree = processor.getParameterTree().copyState();
    tree.getChildWithProperty ("id", "21").setProperty ("value", 200.0f, nullptr);

    return makeHostStateBlob (tree, unit, 0, {}).toBase64Encoding().toStdString();
}

bool unitHas (const HubSimulator& hub, std::initializer_list<std::pair<int, uint16_t>> values)
{
    const auto found = hub.findUnit (unit);
    if (!found || found->holder == 0)
        return false;

    for (const auto& [id, value] : values)
        if (found->controls[(size_t) id] != value)
            return false;

    return true;
}
} // namespace

TEST (JalvRoundTrip, HostStateClaimsTheUnitAudioPassesAndControlsFollow)
{
    const auto logFile = scratch ("jalv-test.log");
    const auto log = logFile.getFullPathName().toStdString();
    // Synchronous, with a generous client time-out: on a busy machine a late client makes its
    // cycle late instead of leaving a gap in the audio.
    SpawnedProcess jackd ({ "jackd", "-n", serverName, "--no-realtime", "--sync", "--timeout", "10000", "-d", "dummy",
                            "-r", "48000", "-p", "256" },
                          {}, log);
    SpawnedProcess jackWait ({ "jack_wait", "-s", serverName, "-w", "-t", "10" }, {}, log);
    ASSERT_TRUE (jackWait.waitForExit (15s) && jackWait.getExitStatus() == 0) << "no JACK server:" << logTail (logFile);

    HubSimulator hub (HubSimulator::onFreePort (3));
    hub.start();
    storeHubAddress ("127.0.0.1:" + juce::String (hub.getPort()));

    // A host saves the state of an instance whose threshold was automated to 200 and whose
    // highpass frequency the user set to 5.
    const auto stateFolder = scratch ("jalv-state");
    {
        Lv2TestHost host (KOLVAR_LV2_BUNDLE, pluginUri);
        ASSERT_TRUE (host.instantiate (48000.0, 256));
        ASSERT_TRUE (host.restoreState ({ { pluginUri + ":StateString", statePointingAtUnit() } }));
        ASSERT_TRUE (hub.waitUntil ([&] { return unitHas (hub, { { 21, 200 } }); }, 10s));

        std::vector<std::vector<float>> audio (2, std::vector<float> (256)), output = audio;
        host.queueParameterChange (pluginUri + ":param_11", 5.0f);
        host.run (audio, output);
        ASSERT_TRUE (hub.waitForControl (unit, 11, 5, 5s));
        ASSERT_TRUE (host.saveStateToFolder (stateFolder.getFullPathName().toStdString()));
    }
    ASSERT_TRUE (hub.waitUntil ([&] { return hub.findUnit (unit)->holder == 0; }, 5s));

    // jalv restores that state: the instance claims the unit again and sends it its values.
    const auto bundleParent = juce::File (KOLVAR_LV2_BUNDLE).getParentDirectory().getFullPathName().toStdString();
    SpawnedProcess jalv (
        { "jalv", "-x", "-n", "kolvar-jalv", "-l", stateFolder.getFullPathName().toStdString(), pluginUri },
        { { "LV2_PATH", bundleParent },
          { "JACK_DEFAULT_SERVER", serverName },
          { "HOME", TemporaryHome::current().getFullPathName().toStdString() } },
        log);
    ASSERT_TRUE (hub.waitUntil (
        [&] {
            return unitHas (hub, { { 21, 200 }, { 11, 5 }, { 14, 6 } });
        },
        15s))
        << logTail (logFile);

    JackAudioProbe probe (serverName, "kolvar-probe");
    ASSERT_TRUE (probe.isOpen());
    ASSERT_TRUE (probe.connectTo ("kolvar-jalv"));
    ASSERT_TRUE (pollUntil ([&] { return probe.hasRecorded(); }, 5s));
    EXPECT_TRUE (probe.recordingMatchesSignal());

    // A control turned on the hardware reaches the instance, which clamps it and answers.
    ASSERT_TRUE (hub.moveControl (unit, 18, 40));
    EXPECT_TRUE (hub.waitForControl (unit, 18, 12, 5s));

    jalv.closeInput();
    EXPECT_TRUE (jalv.waitForExit (10s));
}
