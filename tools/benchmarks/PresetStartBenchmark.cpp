// What a session's loading costs with many instances: the time to construct 1 and then 64
// processors, with an empty preset folder and with 2 000 presets in 20 sub-folders. Each
// figure is the median of several rounds; between rounds every instance is destroyed.
// Run by hand, not by CI:
//   kolvar-preset-benchmarks [rounds]

#include "plugin/KolvarControlAudioProcessor.h"
#include "plugin/PresetFolder.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int numSubFolders = 20;
constexpr int presetsPerFolder = 100;
constexpr int manyInstances = 64;

// Nothing listens there: the link is never started by construction anyway.
constexpr int unusedPort = 9;

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** Milliseconds to construct count processors, all alive at the end; they are destroyed after. */
double constructionTime (int count)
{
    std::vector<std::unique_ptr<KolvarControlAudioProcessor>> processors;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int i = 0; i < count; ++i)
        processors.push_back (std::make_unique<KolvarControlAudioProcessor> (unusedPort));

    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** Preset files as the plug-in writes them, each with other values. */
void fillPresetFolder()
{
    KolvarControlAudioProcessor source (unusedPort);
    auto& tree = source.getParameterTree();

    for (int folder = 0; folder < numSubFolders; ++folder)
    {
        const auto subFolder = getPresetFolder().getChildFile ("Bank " + juce::String (folder + 1));
        subFolder.createDirectory();

        for (int i = 0; i < presetsPerFolder; ++i)
        {
            tree.getParameter ("21")->setValueNotifyingHost ((float) i / (float) presetsPerFolder);
            tree.getParameter ("14")->setValueNotifyingHost ((float) folder / (float) numSubFolders);
            const auto xml = tree.copyState().createXml();
            xml->writeTo (subFolder.getChildFile ("Preset " + juce::String (i + 1) + ".pvf"));
        }
    }
}

struct Figures
{
    double first = 0.0;
    double many = 0.0;
};

Figures measure (int rounds)
{
    // As a session finds its preset folder: not changed in the last seconds, which an instance
    // would take for a change still under way, and read again.
    juce::Thread::sleep (2500);
    std::vector<double> first, many;

    for (int round = 0; round < rounds; ++round)
    {
        first.push_back (constructionTime (1));
        many.push_back (constructionTime (manyInstances));
    }

    return { median (first), median (many) };
}

void printRow (const char* folder, const Figures& figures)
{
    std::printf ("  %-34s %10.1f %12.1f %14.2f\n", folder, figures.first, figures.many, figures.many / manyInstances);
}
} // namespace

int main (int argc, char** argv)
{
    const auto rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    // The processor keeps its presets under HOME: give it a folder of its own.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("kolvar-preset-benchmark-" + juce::String (getpid()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        const juce::ScopedJuceInitialiser_GUI juce;

        // The first processor of a process sets up what every later one shares: not measured.
        constructionTime (1);
        getPresetFolder().deleteRecursively();
        ensurePresetFolderExists();

        std::printf ("processor construction, median of %d rounds (ms)\n", rounds);
        std::printf ("  %-34s %10s %12s %14s\n", "preset folder", "1 instance", "64 instances", "each of 64");

        const auto empty = measure (rounds);
        printRow ("empty", empty);

        fillPresetFolder();
        const auto full = measure (rounds);
        printRow ("2 000 presets in 20 sub-folders", full);

        std::printf ("64 instances, 2 000 presets against empty: %.2f x (goal: at most 2 x)\n", full.many / empty.many);
        std::printf ("first instance with 2 000 presets: %.1f ms (goal: under 200 ms)\n", full.first);
    }

    home.deleteRecursively();
    return 0;
}
