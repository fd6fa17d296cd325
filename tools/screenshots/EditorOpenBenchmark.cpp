// kolvar-editor-benchmark: how long opening the editor takes, from construction to its first
// paint, cold (the first editor of the process, opened the instant the instance exists) and
// warm, and how much memory an open editor adds: at 100 % and 400 %, and a 200 % window on a
// display scaled 2x, which draws from the same picture set as the 400 % window. A fresh insert
// opens with the waiting overlay, so the first spinner counts as part of the cold open.
//
// Each figure comes from a process of its own, so that every cold figure is really cold, and
// each size is measured host-warmed, where the process has first done what any host's own
// window has done before a plug-in opens one (connected to the display and scanned the fonts,
// by painting a text field off screen). The sizes on an unscaled display are measured fully
// cold too, where the editor is the first thing to touch the display; a scaled display is set
// up by touching it, so that case is host-warmed only. The editor paints into the pixels of a
// window that is already there, as a host's is, at the display's scale. Goals are judged on the
// host-warmed figures, with the fully cold ones beside them. Prints figures; it checks nothing.

#include "app/KolvarControlPlugin.h"
#include "editor/KolvarControlAudioProcessorEditor.h"
#include "settings/EditorSize.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"
#include "support/TemporaryHome.h"
#include "support/WindowManagerAtoms.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

namespace
{
constexpr int warmRuns = 20;
constexpr double goalTimesWarm = 60.0;
constexpr const char* hostWarmed = "host-warmed";
constexpr const char* fullyCold = "fully-cold";

/** A window size on a display of some scale, with the memory its first open may add and what
    this benchmark measured for it on main, host-warmed, before the frame packs at every size
    (this 2-core machine, loaded by other builds at the time). */
struct Case
{
    const char* resolution;
    double displayScale;
    double goalMiB;
    const char* before;
};

const Case cases[] {
    { "100%", 1.0, 20.0, "23.5-35.1 ms, 22-33 x, 4.6 MiB" },
    { "400%", 1.0, 50.0, "1744-2328 ms, 156-272 x, 142 MiB (fully cold 1854-2592 ms, 146 MiB)" },
    { "200%", 2.0, 50.0, "1740-2452 ms, 158-187 x, 142 MiB" },
};

/** Resident memory of this process in MiB. */
double residentMiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / 1048576.0;
}

/** What a host's own window has set up before any plug-in opens one: the display connection and
    the scanned fonts. A plain text field, painted off screen, needs both; a bare X server has no
    window manager, so nothing goes on the desktop. */
void setUpLikeAHost()
{
    juce::Desktop::getInstance().getDisplays();
    juce::TextEditor field;
    field.setSize (200, 24);
    field.setText ("Audio 1");
    juce::Image image (juce::Image::ARGB, field.getWidth(), field.getHeight(), true);
    juce::Graphics g (image);
    field.paintEntireComponent (g, true);
}

/** Makes the main display report the given scale, as a HiDPI screen does; the display
    connection is made first. */
void scaleMainDisplay (double scale)
{
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    for (auto& display : displays.displays)
        display.scale = scale;
}

/** An editor of an instance that holds its unit: the panel without the waiting overlay. */
std::unique_ptr<juce::AudioProcessorEditor> openHoldingUnit (KolvarControlAudioProcessor& processor)
{
    const auto& size = getEditorSize();
    return std::make_unique<KolvarControlAudioProcessorEditor> (
        processor, processor.getPresetHandler(), processor, processor.getParameterTree(),
        HardwareView { { { "Kolvar-001", 1 }, { "Kolvar-002", 0 } }, "Kolvar-001", HardwareView::Status::unitHeld },
        processor.getHubAddressValue(), size.width, size.height, "-Init-", false);
}

bool isOverlayShowing (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (dynamic_cast<PvnLoadingDialog*> (child) != nullptr && child->isVisible())
            return true;

    return false;
}

/** An editor of an instance without a hub: the overlay shows once the posted status is delivered. */
std::unique_ptr<juce::AudioProcessorEditor> openWaitingForHub (KolvarControlAudioProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    pumpMessagesUntil ([&editor] { return isOverlayShowing (*editor); });
    return editor;
}

/** CPU time the process has spent, all its threads together, in milliseconds. */
double processCpuMs()
{
    timespec time {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &time);
    return (double) time.tv_sec * 1000.0 + (double) time.tv_nsec / 1.0e6;
}

/** How long something took, on the clock and in the process's CPU time. On a loaded machine the
    clock counts the time spent waiting for a core as well. */
struct Timing
{
    double ms = 0.0, cpuMs = 0.0;

    Timing operator+ (const Timing& other) const { return { ms + other.ms, cpuMs + other.cpuMs }; }
    bool operator<(const Timing& other) const { return ms < other.ms; }
};

/** The pixels of the host's window the editor is shown in, at the display's scale: made once, so
    that the benchmark's own pixels count neither in the time nor in the memory of an open. */
juce::Image makeWindowPixels (double displayScale)
{
    const auto& size = getEditorSize();
    juce::Image pixels (juce::Image::ARGB, juce::roundToInt (size.width * displayScale),
                        juce::roundToInt (size.height * displayScale), true);
    pixels.clear (pixels.getBounds()); // in memory now, as a window's pixels on screen are
    return pixels;
}

/** Opens an editor and paints all of it once into the window's pixels, as a window on a display
    of that scale does. */
template <typename Open>
Timing openAndPaint (KolvarControlAudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor>& editor,
                     Open&& open, juce::Image& window)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto startCpu = processCpuMs();
    editor = open (processor);
    window.clear (window.getBounds());
    juce::Graphics g (window);
    g.addTransform (juce::AffineTransform::scale ((float) window.getWidth() / (float) editor->getWidth()));
    editor->paintEntireComponent (g, true);
    return { juce::Time::getMillisecondCounterHiRes() - start, processCpuMs() - startCpu };
}

juce::String ms (double milliseconds) { return juce::String (milliseconds, 1) + " ms"; }
juce::String ms (const Timing& timing) { return ms (timing.ms) + " (CPU " + ms (timing.cpuMs) + ")"; }
juce::String mib (double mebibytes) { return juce::String (mebibytes, 1) + " MiB"; }
juce::String times (double ratio) { return juce::String (juce::roundToInt (ratio)) + " x"; }

/** What one process measured: the cold open with the first spinner, in milliseconds and as a
    multiple of the warm median, the memory it added, and the picture set the editor drew from. */
struct Result
{
    double coldMs = 0.0, timesWarm = 0.0, addedMiB = 0.0;
    int artworkSet = 0;
};

int getArtworkSet (const juce::AudioProcessorEditor& editor)
{
    const auto* panel = dynamic_cast<const KolvarControlAudioProcessorEditor*> (&editor);
    return panel != nullptr ? panel->getArtworkSet() : 0;
}

/** Measures in this process and prints the figures; the last line holds the result for the
    parent process. */
void measure (const juce::String& resolution, const juce::String& mode, double displayScale)
{
    getEditorSize() = EditorSize::fromResolution (resolution);

    if (mode == hostWarmed)
        setUpLikeAHost();

    if (displayScale != 1.0)
        scaleMainDisplay (displayScale);

    const ReservedPort noHub;
    KolvarControlPlugin processor (noHub.getPort());
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    auto window = makeWindowPixels (displayScale);

    const auto before = residentMiB();
    const auto cold = openAndPaint (processor, editor, openHoldingUnit, window);
    const auto withPanel = residentMiB();
    editor.reset();
    const auto firstOverlay = openAndPaint (processor, editor, openWaitingForHub, window);
    const auto withOverlay = residentMiB();

    std::vector<Timing> warm;

    for (int run = 0; run < warmRuns; ++run)
    {
        editor.reset();
        warm.push_back (openAndPaint (processor, editor, openHoldingUnit, window));
    }

    std::sort (warm.begin(), warm.end());
    const auto median = warm[warm.size() / 2];
    const auto coldWithSpinner = cold + firstOverlay;
    const Result result { coldWithSpinner.ms, coldWithSpinner.ms / median.ms, withOverlay - before,
                          getArtworkSet (*editor) };

    std::cout << "  "
              << (mode == hostWarmed ? "host-warmed (display connected and fonts scanned first):"
                                     : "fully cold (the editor is the first to touch the display):")
              << "\n    cold open, unit held:              " << ms (cold) << ", adds " << mib (withPanel - before)
              << "\n    first open waiting for the hub:    " << ms (firstOverlay) << ", adds "
              << mib (withOverlay - withPanel) << " more (the overlay's spinner)"
              << "\n    warm open, unit held (" << warmRuns << " runs):   median " << ms (median) << ", fastest "
              << ms (warm.front().ms) << ", slowest " << ms (warm.back().ms)
              << "\n    cold open with the first spinner:  " << ms (coldWithSpinner) << " = "
              << times (result.timesWarm) << " the warm median, adds " << mib (result.addedMiB)
              << "\n    drawn from the picture set for:    " << result.artworkSet << " %\n"
              << "result " << result.coldMs << " " << result.timesWarm << " " << result.addedMiB << " "
              << result.artworkSet << "\n";
}

/** Runs this program again for one case and mode, passes its figures on and returns its result. */
std::optional<Result> measureInChildProcess (const juce::String& program, const Case& sizeCase,
                                             const juce::String& mode)
{
    juce::ChildProcess child;

    if (!child.start (juce::StringArray { program, sizeCase.resolution, mode, juce::String (sizeCase.displayScale) }))
        return {};

    auto lines = juce::StringArray::fromLines (child.readAllProcessOutput().trimEnd());

    if (!child.waitForProcessToFinish (60000) || child.getExitCode() != 0 ||
        !lines[lines.size() - 1].startsWith ("result "))
        return {};

    const auto figures =
        juce::StringArray::fromTokens (lines[lines.size() - 1].fromFirstOccurrenceOf (" ", false, false), false);
    lines.remove (lines.size() - 1);
    std::cout << lines.joinIntoString ("\n") << "\n" << std::flush;
    return Result { figures[0].getDoubleValue(), figures[1].getDoubleValue(), figures[2].getDoubleValue(),
                    figures[3].getIntValue() };
}

juce::String verdict (bool met) { return met ? "met" : "missed"; }

void printGoals (const Case& sizeCase, const Result& warmed, const std::optional<Result>& cold)
{
    const auto alsoCold = [] (const juce::String& figure, bool met)
    {
        return ", fully cold " + figure + " (" + verdict (met) + ")";
    };

    std::cout << "  goals, judged host-warmed" << (cold ? " (fully cold beside it)" : "") << ":\n"
              << "    cold open with the first spinner at most " << goalTimesWarm
              << " x the warm median: " << times (warmed.timesWarm) << " ("
              << verdict (warmed.timesWarm <= goalTimesWarm) << ")"
              << (cold ? alsoCold (times (cold->timesWarm), cold->timesWarm <= goalTimesWarm) : juce::String()) << "\n"
              << "    memory it adds at most " << mib (sizeCase.goalMiB) << ": " << mib (warmed.addedMiB) << " ("
              << verdict (warmed.addedMiB <= sizeCase.goalMiB) << ")"
              << (cold ? alsoCold (mib (cold->addedMiB), cold->addedMiB <= sizeCase.goalMiB) : juce::String()) << "\n"
              << "    main before the frame packs at every size: " << sizeCase.before << "\n";
}

void printSameSet (const Result& scaledWindow, const Result& fullSizeWindow)
{
    std::cout << "  picture set of the 200 % window on the 2x display against the 400 % window: "
              << scaledWindow.artworkSet << " % and " << fullSizeWindow.artworkSet << " % ("
              << (scaledWindow.artworkSet == fullSizeWindow.artworkSet ? "the same" : "different") << ")\n";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 3)
    {
        const TemporaryHome home;
        WindowManagerAtoms::create();
        const juce::ScopedJuceInitialiser_GUI juce;
        measure (argv[1], argv[2], juce::String (argv[3]).getDoubleValue());
        juce::DeletedAtShutdown::deleteAll();
        return 0;
    }

    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    std::optional<Result> fullSizeWindow;

    for (const auto& sizeCase : cases)
    {
        const auto size = EditorSize::fromResolution (sizeCase.resolution);
        const auto onScaledDisplay = sizeCase.displayScale != 1.0;
        std::cout << "editor at " << sizeCase.resolution << " (" << size.width << " x " << size.height << ")"
                  << (onScaledDisplay ? " on a display scaled " + juce::String (sizeCase.displayScale) + "x"
                                      : juce::String())
                  << ", opened the instant the instance was created\n";

        const auto warmed = measureInChildProcess (program, sizeCase, hostWarmed);
        const auto cold =
            onScaledDisplay ? std::optional<Result>() : measureInChildProcess (program, sizeCase, fullyCold);

        if (!warmed || (!onScaledDisplay && !cold))
            return 1;

        printGoals (sizeCase, *warmed, cold);

        if (juce::String (sizeCase.resolution) == "400%")
            fullSizeWindow = warmed;
        else if (onScaledDisplay && fullSizeWindow)
            printSameSet (*warmed, *fullSizeWindow);
    }

    return 0;
}
