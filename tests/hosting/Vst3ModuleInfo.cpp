/*
 * Reads a VST3 bundle's vendor and class list the way a Linux host's scanner does. It finds the
 * shared object for this machine's architecture, loads it with dlopen, runs its entry function,
 * queries its factory, then calls its exit function and unloads it. readFactory only reads from a
 * factory already obtained, and leaves releasing it to read.
 */
#include "Vst3ModuleInfo.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>
#include <sys/utsname.h>

namespace
{
juce::String toHex (const Steinberg::TUID id)
{
    // A TUID is 16 bytes, giving 32 uppercase hex digits with no separators.
    return juce::String::toHexString (id, (int) sizeof (Steinberg::TUID), 0).toUpperCase();
}

Vst3ModuleInfo readFactory (Steinberg::IPluginFactory& factory)
{
    Vst3ModuleInfo info;
    Steinberg::PFactoryInfo factoryInfo {};

    if (factory.getFactoryInfo (&factoryInfo) == Steinberg::kResultOk)
        info.vendor = factoryInfo.vendor;

    for (Steinberg::int32 index = 0; index < factory.countClasses(); ++index)
    {
        Steinberg::PClassInfo classInfo {};

        // Classes whose info cannot be read are skipped, so classes may hold fewer entries than
        // countClasses reports.
        if (factory.getClassInfo (index, &classInfo) == Steinberg::kResultOk)
            info.classes.push_back ({ classInfo.category, classInfo.name, toHex (classInfo.cid) });
    }

    return info;
}
} // namespace

juce::File Vst3ModuleInfo::findBinary (const juce::File& bundle)
{
    utsname machine {};
    uname (&machine);
    // For example, Foo.vst3 on an x86_64 machine gives Contents/x86_64-linux/Foo.so.
    return bundle.getChildFile ("Contents")
        .getChildFile (juce::String (machine.machine) + "-linux")
        .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

Vst3ModuleInfo Vst3ModuleInfo::read (const juce::File& bundle)
{
    auto* library = dlopen (findBinary (bundle).getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
        return {};

    using EntryFunction = bool (*) (void*);
    using ExitFunction = bool (*)();
    using FactoryFunction = Steinberg::IPluginFactory* (*) ();

    const auto entry = reinterpret_cast<EntryFunction> (dlsym (library, "ModuleEntry"));
    const auto exit = reinterpret_cast<ExitFunction> (dlsym (library, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (library, "GetPluginFactory"));
    Vst3ModuleInfo info;

    // Exit is called only when entry succeeded. The factory is released before exit, and the
    // library is closed last.
    if (entry != nullptr && exit != nullptr && getFactory != nullptr && entry (library))
    {
        if (auto* factory = getFactory())
        {
            info = readFactory (*factory);
            factory->release();
        }

        exit();
    }

    dlclose (library);
    return info;
}
