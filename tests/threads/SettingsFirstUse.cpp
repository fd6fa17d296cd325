// A process that has never touched the settings store, in which several threads reach it for the
// first time at the same moment, as instances a host creates and restores on threads of its own
// do: some ask for the store itself, some read the hub address, directly or through an instance's
// saved state, some the editor size. The
// message thread then keeps writing, saving and reloading the hub address while they read it.
//
// Exits 0 when every thread was handed the one store that stays in use and every read saw one of
// the values written whole; 1, with a line on what went wrong, otherwise. Run many times over by
// SettingsFirstUseTest: each run is one first use.

#include "plugin/KolvarControlAudioProcessor.h"
#include "settings/AppSettings.h"
#include "settings/EditorSize.h"
#include "support/ReservedPort.h"
#include "support/TemporaryHome.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
constexpr int numThreads = 8;
constexpr int readsPerThread = 20;
const juce::StringArray writtenAddresses { "127.0.0.1", "10.0.0.1", "192.168.100.200" };

/** What one thread saw: the store it was handed first, and any read that was not a written value. */
struct Sighting
{
    juce::PropertiesFile* store = nullptr;
    juce::String badRead;
};

/** The thread's first use of the store, in one of the ways the plug-in reaches it. */
void useFirst (int kind, int port, Sighting& sighting)
{
    if (kind == 0)
    {
        sighting.store = getAppSettings().getUserSettings();
        return;
    }

    if (kind == 1)
    {
        readHubAddress();
    }
    else if (kind == 2)
    {
        getEditorSize();
    }
    else
    {
        KolvarControlAudioProcessor processor (port);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
    }

    sighting.store = getAppSettings().getUserSettings();
}

void readAgainAndAgain (Sighting& sighting)
{
    for (int i = 0; i < readsPerThread && sighting.badRead.isEmpty(); ++i)
        if (const auto address = readHubAddress(); !writtenAddresses.contains (address))
            sighting.badRead = address;
}

/** A settings file with many other keys beside the hub address, as years of use may leave one:
    reading it takes long enough for every thread to arrive while the first is still opening it. */
void writeLargeSettingsFile()
{
    juce::XmlElement properties ("PROPERTIES");

    for (int i = 0; i < 3000; ++i)
    {
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name",
                             i == 0 ? juce::String (AppSettingsKeys::masterIpAddress) : "Other" + juce::String (i));
        value->setAttribute ("val", writtenAddresses[1]);
    }

    auto file = getAppSettingsOptions().getDefaultFile();
    file.getParentDirectory().createDirectory();
    properties.writeTo (file);
}

/** Message thread: what the settings dialog does on "Save", and when it is shown. */
void writeWhileTheyRead (const std::atomic<int>& running)
{
    for (int round = 1; running > 0; ++round)
    {
        getAppSettings().getUserSettings()->setValue (AppSettingsKeys::masterIpAddress,
                                                      writtenAddresses[round % writtenAddresses.size()]);
        saveAppSettings();

        if (round % 4 == 0)
            reloadAppSettings();
    }
}
} // namespace

int main()
{
    const TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    const ReservedPort noHub;
    const auto port = noHub.getPort();
    writeLargeSettingsFile();

    std::vector<Sighting> sightings (numThreads);
    std::atomic<int> waiting { numThreads }, running { numThreads };
    std::vector<std::thread> threads;

    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back (
            [&, i]
            {
                for (--waiting; waiting > 0;)
                    std::this_thread::yield();

                useFirst (i % 4, port, sightings[(size_t) i]);
                readAgainAndAgain (sightings[(size_t) i]);
                --running;
            });

    while (waiting > 0)
        std::this_thread::yield();

    writeWhileTheyRead (running);

    for (auto& thread : threads)
        thread.join();

    auto* inUse = getAppSettings().getUserSettings();
    int failures = 0;

    for (const auto& sighting : sightings)
    {
        if (sighting.store != inUse)
            std::printf ("a thread was handed a store that is not the one in use (%d of %d)\n", ++failures, numThreads);

        if (sighting.badRead.isNotEmpty())
            std::printf ("a read saw \"%s\", which was never written\n", sighting.badRead.toRawUTF8()), ++failures;
    }

    return failures == 0 ? 0 : 1;
}
