// kolvar-editor-idle-benchmark: what an open editor costs while nothing changes. An instance holds
// a unit of a simulated hub that runs in a child process (its CPU is not counted), and its editor
// is on screen in a window of its own, as in a host; then the CPU time of the whole process (every
// thread) is measured over a fixed window: without meter readings and with readings at 30 a
// second that move the meter over its scale, at 100 % and at 200 %. Beside them, for reading
// only: the same editor while its overlay waits for a hub that is not there (the spinner turns),
// and a bare window of the framework's, as large as the editor, which shows what any window costs
// (the framework's window wakes up at the display's refresh rate, 100 a second on Xvfb).
//
// Each case runs in a process of its own, as many rounds as asked; the median of each is printed,
// with what the editor costs above the bare window. Prints figures and the goals; checks nothing.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/tools/screenshots/kolvar-editor-idle-benchmark [seconds] [rounds]

#include "../benchmarks/ChildHub.h"
#include "app/KolvarControlPlugin.h"
#include "kolvar-hub/HubSimulator.h"
#include "settings/EditorSize.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"
#include "support/TemporaryHome.h"
#include "support/WindowManagerAtoms.h"

#include <sys/resource.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace juce
{
// The library's own step of its dispatch loop: it sleeps until a message or an event arrives.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double defaultSeconds = 10.0;
constexpr double settleSeconds = 2.0;
constexpr double readingsPerSecond = 30.0;

/** Threshold and ratio that make the simulated unit's readings sweep the meter's scale (0 to about
    1000, over 0 to 6 dB of gain reduction): -18 dB and 2:1 against a programme of -22 to -6 dBFS. */
constexpr int thresholdParameter = 21, thresholdPosition = 140;
constexpr int ratioParameter = 19, ratioPosition = 1;

enum class Subject
{
    editorHoldingUnit,
    editorWaitingForHub,
    bareWindow
};

struct Case
{
    const char* resolution;
    Subject subject;
    double meterHz;
    double goalPercent; // 0: no goal, for reading only
};

/** Each size's bare window first: the others are told against it. */
const Case cases[] {
    { "100%", Subject::bareWindow, 0.0, 0.0 },
    { "100%", Subject::editorHoldingUnit, 0.0, 0.5 },
    { "100%", Subject::editorHoldingUnit, readingsPerSecond, 3.0 },
    { "100%", Subject::editorWaitingForHub, 0.0, 0.0 },
    { "200%", Subject::bareWindow, 0.0, 0.0 },
    { "200%", Subject::editorHoldingUnit, 0.0, 0.5 },
    { "200%", Subject::editorHoldingUnit, readingsPerSecond, 3.0 },
};

const char* describe (const Case& sizeCase)
{
    switch (sizeCase.subject)
    {
        case Subject::editorHoldingUnit:
            return sizeCase.meterHz > 0.0 ? "unit held, meter readings at 30 a second" : "unit held, no meter readings";
        case Subject::editorWaitingForHub:
            return "waiting for a hub that is not there (overlay)";
        case Subject::bareWindow:
            break;
    }

    return "a bare window of the framework's";
}

/** A window that only fills itself. */
struct BareWindow : public juce::Component
{
    BareWindow() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

struct Usage
{
    double cpuSeconds = 0.0;
    long wakeUps = 0; // voluntary context switches: a thread went to sleep after being woken
};

Usage processUsage()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t)
    {
        return double (t.tv_sec) + double (t.tv_usec) / 1e6;
    };
    return { seconds (usage.ru_utime) + seconds (usage.ru_stime), usage.ru_nvcsw };
}

/** Runs the message loop for a while, as a host's does: it sleeps until something happens. */
void runMessageLoop (double seconds)
{
    auto finished = false;
    juce::Timer::callAfterDelay ((int) (seconds * 1000.0), [&finished] { finished = true; });

    while (!finished)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void setParameter (KolvarControlAudioProcessor& processor, int index, int position)
{
    auto& parameter = processor.getParameterSet()[index];
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) position));
}

void show (juce::Component& window)
{
    window.setTopLeftPosition (0, 0);
    window.addToDesktop (0);
    window.setVisible (true);
}

/** Measures one case in this process and prints its line; false when the instance never got its unit. */
bool measure (const Case& sizeCase, double seconds)
{
    // The hub is forked before anything starts a thread of this process.
    std::optional<ChildHub> hub;
    const ReservedPort noHub;

    if (sizeCase.subject == Subject::editorHoldingUnit)
        hub.emplace (1, sizeCase.meterHz);

    const TemporaryHome home;
    WindowManagerAtoms::create();
    const juce::ScopedJuceInitialiser_GUI juce;
    getEditorSize() = EditorSize::fromResolution (sizeCase.resolution);

    std::unique_ptr<KolvarControlPlugin> processor;
    std::unique_ptr<juce::Component> window;

    if (sizeCase.subject == Subject::bareWindow)
    {
        window = std::make_unique<BareWindow>();
        window->setSize (getEditorSize().width, getEditorSize().height);
    }
    else
    {
        processor = std::make_unique<KolvarControlPlugin> (hub ? hub->getPort() : noHub.getPort());
        window.reset (processor->createEditor());
    }

    show (*window);

    if (hub)
    {
        processor->hardwareSelected (HubSimulator::makeUnitNames (1)[0]);

        if (!pumpMessagesUntil ([&] { return processor->isHoldingHardware(); }, std::chrono::seconds (20)))
            return false;

        setParameter (*processor, thresholdParameter, thresholdPosition);
        setParameter (*processor, ratioParameter, ratioPosition);
    }

    runMessageLoop (settleSeconds);
    const auto before = processUsage();
    runMessageLoop (seconds);
    const auto after = processUsage();

    std::cout << "result " << 100.0 * (after.cpuSeconds - before.cpuSeconds) / seconds << " "
              << (double) (after.wakeUps - before.wakeUps) / seconds << "\n";
    window.reset();
    processor.reset();
    juce::DeletedAtShutdown::deleteAll();
    return true;
}

/** What one case cost: CPU in % of one core, and wake-ups a second. */
struct Cost
{
    double percent = 0.0, wakeUps = 0.0;
};

/** Runs this program again for one case and returns what the case cost. */
std::optional<Cost> measureInChildProcess (const juce::String& program, int caseIndex, double seconds)
{
    juce::ChildProcess child;

    if (!child.start (juce::StringArray { program, "--case", juce::String (caseIndex), juce::String (seconds) }))
        return {};

    const auto output = child.readAllProcessOutput().trim();
    const auto figures = juce::StringArray::fromTokens (output.fromLastOccurrenceOf ("result ", false, false), false);

    if (!child.waitForProcessToFinish (60000) || child.getExitCode() != 0 || figures.size() != 2)
        return {};

    return Cost { figures[0].getDoubleValue(), figures[1].getDoubleValue() };
}

/** The median of each case over the rounds. */
std::vector<Cost> measureRounds (double seconds, int rounds)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    std::vector<std::vector<Cost>> costs (std::size (cases));

    for (int round = 0; round < rounds; ++round)
        for (size_t index = 0; index < std::size (cases); ++index)
            if (const auto cost = measureInChildProcess (program, (int) index, seconds))
                costs[index].push_back (*cost);

    std::vector<Cost> medians;

    for (auto& measured : costs)
    {
        std::sort (measured.begin(), measured.end(),
                   [] (const Cost& a, const Cost& b) { return a.percent < b.percent; });
        medians.push_back (measured.empty() ? Cost { -1.0, -1.0 } : measured[measured.size() / 2]);
    }

    return medians;
}

void print (const Case& sizeCase, const Cost& cost, const Cost& bare)
{
    std::cout << "  " << sizeCase.resolution << ", " << describe (sizeCase) << ": " << juce::String (cost.percent, 2)
              << " % of one core, " << juce::String (cost.wakeUps, 0) << " wake-ups/s";

    if (sizeCase.subject != Subject::bareWindow)
        std::cout << "; above the bare window: " << juce::String (cost.percent - bare.percent, 2) << " %, "
                  << juce::String (cost.wakeUps - bare.wakeUps, 0) << " wake-ups/s";

    if (sizeCase.goalPercent > 0.0)
        std::cout << " (goal at most " << sizeCase.goalPercent
                  << " %: " << (cost.percent <= sizeCase.goalPercent ? "met" : "missed") << ")";

    std::cout << "\n";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 3 && juce::String (argv[1]) == "--case")
        return measure (cases[juce::String (argv[2]).getIntValue()], juce::String (argv[3]).getDoubleValue()) ? 0 : 1;

    const auto seconds = argc > 1 ? juce::jmax (1.0, juce::String (argv[1]).getDoubleValue()) : defaultSeconds;
    const auto rounds = argc > 2 ? juce::jmax (1, juce::String (argv[2]).getIntValue()) : 1;
    std::cout << "CPU time of the whole process over " << seconds << " s, median of " << rounds
              << " round(s), each case in a process of its own, on screen (the hub in a child process, not counted):\n";

    const auto costs = measureRounds (seconds, rounds);
    Cost bare;

    for (size_t index = 0; index < std::size (cases); ++index)
    {
        if (cases[index].subject == Subject::bareWindow)
            bare = costs[index];

        print (cases[index], costs[index], bare);
    }

    const auto failed = std::count_if (costs.begin(), costs.end(), [] (const Cost& c) { return c.percent < 0.0; });
    return failed == 0 ? 0 : 1;
}
