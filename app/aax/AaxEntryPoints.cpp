// The seven entry points a host looks up in the module.

#include "app/aax/AaxStandInInterface.h"
#include "app/aax/AaxStandInModule.h"

// Calling startup again keeps the existing initialisation.
KolvarAaxResult ACFStartup() { return AaxStandInModule::getInstance().startup(); }

KolvarAaxResult ACFRegisterPlugin (const KolvarAaxPlugin** plugin)
{
    return AaxStandInModule::getInstance().registerPlugin (plugin);
}

KolvarAaxResult ACFRegisterComponent (uint32_t index, const KolvarAaxComponent** component)
{
    return AaxStandInModule::getInstance().registerComponent (index, component);
}

// The class identifier is ignored: any request clears the output and reports that there is no such
// class.
KolvarAaxResult ACFGetClassFactory (const char*, void** factory)
{
    if (factory == nullptr)
        return kolvarAaxNullArgument;

    *factory = nullptr;
    return kolvarAaxNoSuchClass;
}

KolvarAaxResult ACFCanUnloadNow() { return AaxStandInModule::getInstance().canUnloadNow(); }

KolvarAaxResult ACFShutdown() { return AaxStandInModule::getInstance().shutdown(); }

// The version reported is the interface's own constant, kolvarAaxInterfaceVersion.
KolvarAaxResult ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return kolvarAaxNullArgument;

    *version = kolvarAaxInterfaceVersion;
    return kolvarAaxSuccess;
}
