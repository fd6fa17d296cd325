#pragma once

#include "app/aax/AaxStandInInterface.h"

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

/** Loads a plug-in module with dlopen and registers it the way an AAX host does: startup,
    register the plug-in, register each of its components, ask for the class factory and
    whether the module can unload, shut down, read the interface version. Keeps a copy of
    everything it read, as the registration is gone after shutdown. */
class AcfTestHost
{
public:
    struct Component
    {
        std::vector<std::pair<int32_t, int32_t>> properties;
        int32_t numMidiInputNodes = -1, numMidiOutputNodes = -1, numSideChainInputs = -1;
    };

    struct Registration
    {
        KolvarAaxResult startup = -1, registerPlugin = -1, componentPastEnd = -1, classFactory = -1;
        KolvarAaxResult canUnloadNow = -1, shutdown = -1, registerAfterShutdown = -1, sdkVersion = -1;
        void* factory = nullptr;
        uint64_t interfaceVersion = 0;

        std::string effectIdentifier, manufacturerName, packageName, packageDescription;
        std::vector<std::string> effectNames;
        uint32_t packageVersion = 0, category = 0;
        int32_t numMeters = -1;
        std::vector<std::pair<std::string, std::string>> parameters;
        std::vector<Component> components;
        std::vector<KolvarAaxResult> componentResults;
    };

    explicit AcfTestHost (const std::string& modulePath);
    ~AcfTestHost();

    /** What dlopen or dlsym could not find; empty when every entry point is there. */
    const juce::StringArray& getLoadErrors() const noexcept { return loadErrors; }

    Registration registerModule() const;

private:
    template <typename Function>
    void find (Function& function, const char* name);

    void readPlugin (const KolvarAaxPlugin& plugin, Registration& registration) const;

    void* module = nullptr;
    juce::StringArray loadErrors;

    decltype (&ACFStartup) startup = nullptr;
    decltype (&ACFRegisterPlugin) registerPlugin = nullptr;
    decltype (&ACFRegisterComponent) registerComponent = nullptr;
    decltype (&ACFGetClassFactory) getClassFactory = nullptr;
    decltype (&ACFCanUnloadNow) canUnloadNow = nullptr;
    decltype (&ACFShutdown) shutdown = nullptr;
    decltype (&ACFGetSDKVersion) getSdkVersion = nullptr;

    JUCE_DECLARE_NON_COPYABLE (AcfTestHost)
};
