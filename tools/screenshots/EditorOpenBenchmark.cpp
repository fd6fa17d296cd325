// kolvar-editor-benchmark: how long opening the editor takes, from construction to its first
// paint, cold (the first editor of the process) and warm, at 100 % and 400 %, and how much
// memory an open editor adds. Each size is measured in a process of its own, so that every
// cold figure is really cold: once with the editor opened as soon as the instance exists, and
// once opened three seconds later, as after a host has loaded a project. Prints figures; it
// checks nothing.

#include "editor/EditorSize.h"
#include "editor/KolvarControlAudioProcessorEditor.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/TemporaryHome.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <vector>

namespace
{
constexpr int warmRuns = 20;

/** Resident memory of this process in MiB. */
double residentMiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / 1048576.0;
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

/** An editor of an instance without a hub: the overlay shows once the posted status is delivered. */
std::unique_ptr<juce::AudioProcessorEditor> openWaitingForHub (KolvarControlAudioProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    pumpPendingMessages();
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

void measure (const juce::String& resolution, int openAfterMs)
{
    getEditorSize() = EditorSize::fromResolution (resolution);
    KolvarControlAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    // A host creates the instance and restores its state; the user opens the editor later.
    const auto openAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (openAfterMs);
    pumpMessagesUntil ([openAt] { return std::chrono::steady_clock::now() >= openAt; },
                       std::chrono::milliseconds (openAfterMs + 1000));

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
    std::cout << "editor at " << resolution << " (" << editor->getWidth() << " x " << editor->getHeight()
              << "), opened " << openAfterMs << " ms after the instance was created\n"
              << "  cold open, unit held:              " << ms (cold) << ", adds " << mib (withPanel - before) << "\n"
              << "  first open waiting for the hub:    " << ms (firstOverlay) << ", adds "
              << mib (withOverlay - withPanel) << " more (the overlay's spinner)\n"
              << "  warm open, unit held (" << warmRuns << " runs):   median " << ms (warm[warm.size() / 2])
              << ", fastest " << ms (warm.front()) << ", slowest " << ms (warm.back()) << "\n";
}

/** Runs this program again for one size and passes its output on. */
bool measureInChildProcess (const juce::String& program, const juce::String& resolution, int openAfterMs)
{
    juce::ChildProcess child;

    if (!child.start (juce::StringArray { program, resolution, juce::String (openAfterMs) }))
        return false;

    std::cout << child.readAllProcessOutput() << std::flush;
    return child.waitForProcessToFinish (60000) && child.getExitCode() == 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 2)
    {
        const TemporaryHome home;
        const juce::ScopedJuceInitialiser_GUI juce;
        measure (argv[1], juce::String (argv[2]).getIntValue());
        juce::DeletedAtShutdown::deleteAll();
        return 0;
    }

    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    for (const auto* resolution : { "100%", "400%" })
        for (const auto openAfterMs : { 0, 3000 })
            if (!measureInChildProcess (program, resolution, openAfterMs))
                return 1;

    return 0;
}
