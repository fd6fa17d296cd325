#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What a VST3 host's scanner reads from a module's factory: the vendor, and every class with its
    category, name and class id (as 32 hexadecimal digits, as hosts print it), which hosts key
    their sessions on. */
struct Vst3ModuleInfo
{
    struct ClassInfo
    {
        juce::String category, name, classId;
    };

    juce::String vendor;
    std::vector<ClassInfo> classes;

    /** Opens the module of a bundle as a host does (entry, factory, exit) and reads its factory;
        empty when the module or its factory cannot be had. */
    static Vst3ModuleInfo read (const juce::File& bundle);

    /** The module's shared object in a bundle, for this machine, where hosts look for it. */
    static juce::File findBinary (const juce::File& bundle);
};
