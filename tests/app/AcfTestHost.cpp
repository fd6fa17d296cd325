/*
 * Drives a plug-in module through the ACF entry points an AAX host calls and copies every result
 * and field it reads into a Registration. The constructor loads the module and resolves each entry
 * point through find, recording any failure in loadErrors. registerModule then calls them in a
 * host's order; it must run only when getLoadErrors() is empty, since it calls the pointers
 * without checking them. readPlugin copies the plug-in description before shutdown is called.
 */
#include "AcfTestHost.h"

#include <dlfcn.h>

// RTLD_NOW resolves every symbol at load time, so a module with an unresolved dependency fails
// here, with dlerror's message, and not at a later call.
AcfTestHost::AcfTestHost (const std::string& modulePath)
    : module (dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (module == nullptr)
    {
        loadErrors.add (dlerror());
        // Nothing is looked up, so every entry point stays null.
        return;
    }

    find (startup, "ACFStartup");
    find (registerPlugin, "ACFRegisterPlugin");
    find (registerComponent, "ACFRegisterComponent");
    find (getClassFactory, "ACFGetClassFactory");
    find (canUnloadNow, "ACFCanUnloadNow");
    find (shutdown, "ACFShutdown");
    find (getSdkVersion, "ACFGetSDKVersion");
}

AcfTestHost::~AcfTestHost()
{
    // dlclose runs only on a handle dlopen actually returned.
    if (module != nullptr)
        dlclose (module);
}

template <typename Function>
void AcfTestHost::find (Function& function, const char* name)
{
    // dlsym's void* is cast to the function pointer type declared from the interface header; a
    // null result leaves the member null and adds an error naming the symbol.
    function = reinterpret_cast<Function> (dlsym (module, name));

    if (function == nullptr)
        loadErrors.add (juce::String ("missing ") + name);
}

AcfTestHost::Registration AcfTestHost::registerModule() const
{
    Registration registration;
    registration.startup = startup();

    const KolvarAaxPlugin* plugin = nullptr;
    registration.registerPlugin = registerPlugin (&plugin);

    // A failed registration can leave the plug-in null; then effectIdentifier stays empty and the
    // class factory below is asked for an empty identifier.
    if (plugin != nullptr)
        readPlugin (*plugin, registration);

    registration.classFactory = getClassFactory (registration.effectIdentifier.c_str(), &registration.factory);
    registration.canUnloadNow = canUnloadNow();
    registration.shutdown = shutdown();
    registration.registerAfterShutdown = registerPlugin (&plugin);
    registration.sdkVersion = getSdkVersion (&registration.interfaceVersion);
    return registration;
}

void AcfTestHost::readPlugin (const KolvarAaxPlugin& plugin, Registration& registration) const
{
    registration.effectIdentifier = plugin.effectIdentifier;
    registration.manufacturerName = plugin.manufacturerName;
    registration.packageName = plugin.packageName;
    registration.packageDescription = plugin.packageDescription;
    registration.effectNames.assign (plugin.effectNames, plugin.effectNames + plugin.numEffectNames);
    registration.packageVersion = plugin.packageVersion;
    registration.category = plugin.category;
    registration.numMeters = plugin.numMeters;

    for (int32_t i = 0; i < plugin.numParameters; ++i)
        registration.parameters.emplace_back (plugin.parameters[i].identifier, plugin.parameters[i].name);

    for (uint32_t index = 0; index < plugin.numComponents; ++index)
    {
        const KolvarAaxComponent* component = nullptr;
        // The result is kept for every index, even one that yields no component, so
        // componentResults can be longer than components.
        registration.componentResults.push_back (registerComponent (index, &component));

        if (component == nullptr)
            continue;

        // properties starts empty and is filled below; the three counts come straight from the
        // module's component.
        Component copy {
            {}, component->numMidiInputNodes, component->numMidiOutputNodes, component->numSideChainInputs
        };
        for (int32_t i = 0; i < component->numProperties; ++i)
            copy.properties.emplace_back (component->properties[i].id, component->properties[i].value);

        registration.components.push_back (std::move (copy));
    }

    const KolvarAaxComponent* pastEnd = nullptr;
    // numComponents is one past the last valid index, a probe of how an out-of-range request is
    // answered.
    registration.componentPastEnd = registerComponent (plugin.numComponents, &pastEnd);
}
