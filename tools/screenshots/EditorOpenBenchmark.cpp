// kolvar-editor-benchmark: how long opening the editor takes, from construction to its first
// paint, cold (the first editor of the process, opened the instant the instance exists) and
// warm, at 100 % and 400 %, and how much memory an open editor adds. A fresh insert opens with
// the waiting overlay, so the first spinner counts as part of the cold open.
//
// Each figure comes from a process of its own, so that every cold figure is really cold, and
// each size is measured twice: host-warmed, where the process has first done what any host's
// own window has done before a plug-in opens one (connected to the display and scanned the
// fonts, by painting a text field off screen), and fully cold, where the editor is the first
// thing to touch the display. The goals at 100 % are judged on the host-warmed figures, with
// the fully cold ones beside them. Prints figures; it checks nothing.

#include "editor/EditorSize.h"
#include "editor/KolvarControlAudioProcessorEditor.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"
#include "support/TemporaryHome.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

namespace
{
constexpr int warmRuns = 20;
constexpr double goalMiB = 20.0;
constexpr double goalTimesWarm = 60.0;
constexpr const char* hostWarmed = "host-warmed";
constexpr const char* fullyCold = "fully-cold";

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

/** An editor of an instance that holds its unit: the panel without the waiting overlay. */
std::unique_ptr<juce::AudioProcessorEditor> openHoldingUnit (KolvarControlAudioProcessor& processor)
{
    const auto& size = getEditorSize();
    return std::make_unique<KolvarControlAudioProcessorEditor> (
        processor, processor.getPresetHandler(), processor, processor.getParameterTree(),
        std::map<std::string, uint8_t> { { "Kolvar-001", 1 }, { "Kolvar-002", 0 } }, "Kolvar-001",
        processor.getHubAddressValue(), size.width, size.height, true, "-Init-", false);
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

/** Milliseconds to open an editor and paint all of it once. */
template <typename Open>
double openAndPaint (KolvarControlAudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor>& editor,
                     Open&& open)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    editor = open (processor);
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    juce::Graphics g (image);
    editor->paintEntireComponent (g, true);
    return juce::Time::getMillisecondCounterHiRes() - start;
}

juce::String ms (double milliseconds) { return juce::String (milliseconds, 1) + " ms"; }
juce::String mib (double mebibytes) { return juce::String (mebibytes, 1) + " MiB"; }
juce::String times (double ratio) { return juce::String (juce::roundToInt (ratio)) + " x"; }

/** What one process measured: the cold open with the first spinner, in milliseconds and as a
    multiple of the warm median, and the memory it added. */
struct Result
{
    double coldMs = 0.0, timesWarm = 0.0, addedMiB = 0.0;
};

/** Measures in this process and prints the figures; the last line holds the result for the
    parent process. */
void measure (const juce::String& resolution, const juce::String& mode)
{
    getEditorSize() = EditorSize::fromResolution (resolution);

    if (mode == hostWarmed)
        setUpLikeAHost();

    const ReservedPort noHub;
    KolvarControlAudioProcessor processor (noHub.getPort());
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    const auto before = residentMiB();
    const auto cold = openAndPaint (processor, editor, openHoldingUnit);
    const auto withPanel = residentMiB();
    editor.reset();
    const auto firstOverlay = openAndPaint (processor, editor, openWaitingForHub);
    const auto withOverlay = residentMiB();

    std::vector<double> warm;

    for (int run = 0; run < warmRuns; ++run)
    {
        editor.reset();
        warm.push_back (openAndPaint (processor, editor, openHoldingUnit));
    }

    std::sort (warm.begin(), warm.end());
    const auto median = warm[warm.size() / 2];
    const Result result { cold + firstOverlay, (cold + firstOverlay) / median, withOverlay - before };

    std::cout << "  "
              << (mode == hostWarmed ? "host-warmed (display connected and fonts scanned first):"
                                     : "fully cold (the editor is the first to touch the display):")
              << "\n    cold open, unit held:              " << ms (cold) << ", adds " << mib (withPanel - before)
              << "\n    first open waiting for the hub:    " << ms (firstOverlay) << ", adds "
              << mib (withOverlay - withPanel) << " more (the overlay's spinner)"
              << "\n    warm open, unit held (" << warmRuns << " runs):   median " << ms (median) << ", fastest "
              << ms (warm.front()) << ", slowest " << ms (warm.back())
              << "\n    cold open with the first spinner:  " << ms (result.coldMs) << " = " << times (result.timesWarm)
              << " the warm median, adds " << mib (result.addedMiB) << "\n"
              << "result " << result.coldMs << " " << result.timesWarm << " " << result.addedMiB << "\n";
}

/** Runs this program again for one size and mode, passes its figures on and returns its result. */
std::optional<Result> measureInChildProcess (const juce::String& program, const juce::String& resolution,
                                             const juce::String& mode)
{
    juce::ChildProcess child;

    if (!child.start (juce::StringArray { program, resolution, mode }))
        return {};

    auto lines = juce::StringArray::fromLines (child.readAllProcessOutput().trimEnd());

    if (!child.waitForProcessToFinish (60000) || child.getExitCode() != 0 ||
        !lines[lines.size() - 1].startsWith ("result "))
        return {};

    const auto figures =
        juce::StringArray::fromTokens (lines[lines.size() - 1].fromFirstOccurrenceOf (" ", false, false), false);
    lines.remove (lines.size() - 1);
    std::cout << lines.joinIntoString ("\n") << "\n" << std::flush;
    return Result { figures[0].getDoubleValue(), figures[1].getDoubleValue(), figures[2].getDoubleValue() };
}

juce::String verdict (bool met) { return met ? "met" : "missed"; }

void printGoals (const Result& warmed, const Result& cold)
{
    std::cout << "  goals at 100 %, judged host-warmed (fully cold beside it):\n"
              << "    cold open with the first spinner at most " << goalTimesWarm
              << " x the warm median: " << times (warmed.timesWarm) << " ("
              << verdict (warmed.timesWarm <= goalTimesWarm) << "), fully cold " << times (cold.timesWarm) << " ("
              << verdict (cold.timesWarm <= goalTimesWarm) << ")\n"
              << "    memory it adds at most " << mib (goalMiB) << ": " << mib (warmed.addedMiB) << " ("
              << verdict (warmed.addedMiB <= goalMiB) << "), fully cold " << mib (cold.addedMiB) << " ("
              << verdict (cold.addedMiB <= goalMiB) << ")\n";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 2)
    {
        const TemporaryHome home;
        const juce::ScopedJuceInitialiser_GUI juce;
        measure (argv[1], argv[2]);
        juce::DeletedAtShutdown::deleteAll();
        return 0;
    }

    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    for (const auto* resolution : { "100%", "400%" })
    {
        const auto size = EditorSize::fromResolution (resolution);
        std::cout << "editor at " << resolution << " (" << size.width << " x " << size.height
                  << "), opened the instant the instance was created\n";
        const auto warmed = measureInChildProcess (program, resolution, hostWarmed);
        const auto cold = measureInChildProcess (program, resolution, fullyCold);

        if (!warmed || !cold)
            return 1;

        if (juce::String (resolution) == "100%")
            printGoals (*warmed, *cold);
    }

    return 0;
}
