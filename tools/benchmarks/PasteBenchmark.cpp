// kolvar-paste-benchmark: how long reading pasted text takes on the message thread (the compare
// strip's Paste), for large texts that hold no settings and for settings inside large texts: the
// median of a few readings of each, and whether the text was taken. Prints figures; it checks
// nothing. The clipboard itself is not involved: the text is read as the clipboard hands it over.

#include "editor/SettingsText.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr int runs = 5;
constexpr int tenMegabytes = 10 * 1024 * 1024;

/** About ten megabytes of the line, repeated. */
juce::String repeatedToTenMegabytes (const juce::String& line)
{
    juce::MemoryOutputStream text;

    while ((int) text.getDataSize() < tenMegabytes)
        text << line;

    return text.toUTF8();
}

struct Case
{
    const char* what;
    std::function<juce::String (const juce::String& settings)> make;
};

const Case cases[] {
    { "10 MB of mail that holds no settings",
      [] (const juce::String&)
      {
          return "Hello Sam,\r\n" + repeatedToTenMegabytes ("the mix sounds good, and the vocal sits well now.\r\n");
      } },
    { "10 MB of short lines that hold no settings",
      [] (const juce::String&)
      {
          return repeatedToTenMegabytes ("ok\r\n");
      } },
    { "10 MB on one line, no line ends",
      [] (const juce::String&)
      {
          return repeatedToTenMegabytes ("no settings here ");
      } },
    { "10 MB of lines that all begin with the product's name",
      [] (const juce::String&)
      {
          return repeatedToTenMegabytes (JucePlugin_Name " is what we used\r\n");
      } },
    { "settings followed by 10 MB of blank lines",
      [] (const juce::String& settings)
      {
          return settings + repeatedToTenMegabytes ("\r\n");
      } },
    { "settings after 10 MB of quoted mail",
      [] (const juce::String& settings)
      {
          return repeatedToTenMegabytes ("> > the earlier mail, quoted twice\r\n") + settings;
      } },
    { "settings quoted twice with no-break spaces, greeting and signature",
      [] (const juce::String& settings)
      {
          const auto quoted =
              "> > " + settings.replace ("  ", juce::String::charToString ((juce::juce_wchar) 0xa0) + " ")
                           .replace ("\r\n", "\r\n> > ");
          return "Hi,\r\n\r\nhere they are:\r\n" + quoted + "\r\nBest regards,\r\nAnna\r\n";
      } },
};

double readMs (const juce::String& text, const juce::AudioProcessorValueTreeState& parameters, bool& taken)
{
    const auto start = std::chrono::steady_clock::now();
    taken = SettingsText::read (text, parameters).problem.isEmpty();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;

    {
        KolvarControlAudioProcessor processor (1); // no hub is ever reached: the link is never started
        auto& parameters = processor.getParameterTree();
        const auto settings = SettingsText::make (parameters, processor.getParameterSet().read(), "Vocals");
        std::printf ("Reading pasted text (median of %d):\n", runs);

        for (const auto& c : cases)
        {
            const auto text = c.make (settings);
            std::vector<double> times;
            auto taken = false;

            for (int run = 0; run < runs; ++run)
                times.push_back (readMs (text, parameters, taken));

            std::sort (times.begin(), times.end());
            std::printf ("  %-66s %9.2f ms  %s (%.1f MB)\n", c.what, times[times.size() / 2],
                         taken ? "taken  " : "refused", (double) text.getNumBytesAsUTF8() / 1048576.0);
        }
    }

    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
