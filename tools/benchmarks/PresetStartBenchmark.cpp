// What a session's loading costs with many instances: in a process of its own, as a host that
// starts and loads a session, the time to construct the first processor and all 64, with an
// empty preset folder and with 2 000 presets in 20 sub-folders, and the session's peak resident
// memory. Each figure is the median of several sessions, and the best beside it (other work on
// the machine only ever adds time).
// Run by hand, not by CI:
//   kolvar-preset-benchmarks [sessions]

#include "plugin/KolvarControlAudioProcessor.h"
#include "presets/PresetFolder.h"

#include <juce_events/juce_events.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int numSubFolders = 20;
constexpr int presetsPerFolder = 100;
constexpr int manyInstances = 64;
constexpr const char* sessionOption = "--session";

// Nothing listens there: the link is never started by construction anyway.
constexpr int unusedPort = 9;

/** One session, in the process this runs in: prints the milliseconds to construct the first
    processor and all of them, and the process's peak resident memory in KiB. */
void loadSession()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::unique_ptr<KolvarControlAudioProcessor>> processors;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    double first = 0.0;

    for (int i = 0; i < manyInstances; ++i)
    {
        processors.push_back (std::make_unique<KolvarControlAudioProcessor> (unusedPort));

        if (i == 0)
            first = juce::Time::getMillisecondCounterHiRes() - start;
    }

    const auto all = juce::Time::getMillisecondCounterHiRes() - start;
    struct rusage usage = {};
    getrusage (RUSAGE_SELF, &usage);
    std::printf ("%f %f %ld\n", first, all, usage.ru_maxrss);
}

/** Preset files as the plug-in writes them, each with other values. */
void fillPresetFolder()
{
    const juce::ScopedJuceInitialiser_GUI juce;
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

/** The median and the best of several sessions' times. */
struct Times
{
    explicit Times (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        median = values[values.size() / 2];
        best = values.front();
    }

    double median = 0.0;
    double best = 0.0;
};

struct Figures
{
    Times first;
    Times all;
    Times kibibytes;
};

Figures measure (const char* program, int sessions)
{
    // As a session finds its preset folder: not changed in the last seconds, which an instance
    // would take for a change still under way, and read again.
    juce::Thread::sleep (2500);
    std::vector<double> first, all, kibibytes;

    for (int i = 0; i < sessions; ++i)
    {
        juce::ChildProcess session;

        if (!session.start (juce::StringArray { program, sessionOption }, juce::ChildProcess::wantStdOut))
            std::exit (1);

        const auto figures = juce::StringArray::fromTokens (session.readAllProcessOutput(), false);
        first.push_back (figures[0].getDoubleValue());
        all.push_back (figures[1].getDoubleValue());
        kibibytes.push_back (figures[2].getDoubleValue());
    }

    return { Times (first), Times (all), Times (kibibytes) };
}

void printRow (const char* folder, const Figures& figures)
{
    std::printf ("  %-34s %8.1f %8.1f %10.1f %8.1f %12.2f %10.1f\n", folder, figures.first.median, figures.first.best,
                 figures.all.median, figures.all.best, figures.all.median / manyInstances,
                 figures.kibibytes.median / 1024.0);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], sessionOption) == 0)
    {
        loadSession();
        return 0;
    }

    const auto sessions = argc > 1 ? std::max (1, std::atoi (argv[1])) : 9;
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    // The processor keeps its presets under HOME: give it, and every session, a folder of its own.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("kolvar-preset-benchmark-" + juce::String (getpid()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ensurePresetFolderExists();

    std::printf ("processor construction in a new process, in ms: median and best of %d sessions\n", sessions);
    std::printf ("  %-34s %17s %19s %12s %10s\n", "", "first instance", "64 instances", "each of 64", "peak MiB");
    std::printf ("  %-34s %8s %8s %10s %8s %12s %10s\n", "preset folder", "median", "best", "median", "best", "median",
                 "median");

    const auto empty = measure (argv[0], sessions);
    printRow ("empty", empty);

    fillPresetFolder();
    const auto full = measure (argv[0], sessions);
    printRow ("2 000 presets in 20 sub-folders", full);

    std::printf ("64 instances, 2 000 presets against empty: %.2f x by medians, %.2f x by best (goal: at most 2 x)\n",
                 full.all.median / empty.all.median, full.all.best / empty.all.best);
    std::printf ("first instance with 2 000 presets: %.1f ms median, %.1f ms best (goal: under 200 ms)\n",
                 full.first.median, full.first.best);
    std::printf ("memory the 2 000 presets take in a session: %.1f MiB by medians\n",
                 (full.kibibytes.median - empty.kibibytes.median) / 1024.0);

    home.deleteRecursively();
    return 0;
}
