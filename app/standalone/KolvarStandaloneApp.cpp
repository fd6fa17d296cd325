// The standalone app: one KolvarStandaloneWindow with the settings the library's standalone app
// uses, and a command line (StandaloneCommandLine): "--select-hardware NAME" picks that unit as
// soon as the hub lists it as available; "--recall-sheet" and "--help" need no window.

#include "app/standalone/KolvarStandaloneWindow.h"
#include "app/standalone/StandaloneCommandLine.h"

namespace
{
// Tokens split at whitespace and keep quoted text together, so --select-hardware "Unit 2" yields
// Unit 2. If the option is the last token, index + 1 is out of range and the result is an empty
// string.
juce::String findOption (const juce::String& commandLine, const juce::String& option)
{
    const auto arguments = juce::StringArray::fromTokens (commandLine, true);
    const auto index = arguments.indexOf (option);
    return index >= 0 ? arguments[index + 1].unquoted() : juce::String();
}
} // namespace

class KolvarStandaloneApp : public juce::JUCEApplication
{
public:
    KolvarStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = JucePlugin_Name;
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        // On Linux and BSD the settings file goes under the user's config folder instead of JUCE's
        // default.
        options.folderName = "~/.config";
#endif
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override
    {
        // A command line that needs no window returns an exit code. The app then quits with it and
        // never builds the window.
        if (const auto exitCode = StandaloneCommandLine::runWithoutWindow (getCommandLineParameterArray()))
        {
            setApplicationReturnValue (*exitCode);
            quit();
            return;
        }

        window = std::make_unique<KolvarStandaloneWindow> (
            *appProperties.getUserSettings(), findOption (commandLine, StandaloneCommandLine::selectHardwareOption));
        window->setVisible (true);
    }

    void shutdown() override
    {
        // The window is destroyed before the properties are saved, so anything it writes to the
        // user settings as it goes is included.
        window = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // The state is saved while the window still exists, before quit starts shutdown.
        if (window != nullptr)
            window->savePluginState();

        quit();
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<KolvarStandaloneWindow> window;
};

JUCE_CREATE_APPLICATION_DEFINE (KolvarStandaloneApp)
