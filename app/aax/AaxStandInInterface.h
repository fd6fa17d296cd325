#pragma once

/* The C interface of our stand-in for the AAX registration layer, built when no AAX SDK is
   configured. A host loads the module, calls its seven ACF entry points and reads from them
   what the plug-in declares: its names, version, category, parameters and one component
   for every pair of main input and output stem formats it accepts.

   These are our own types: none of them is the SDK's. */

#include <stdint.h>

#ifdef __cplusplus
#define KOLVAR_AAX_EXPORT extern "C" __attribute__ ((visibility ("default")))
#else
#define KOLVAR_AAX_EXPORT __attribute__ ((visibility ("default")))
#endif

/** The version of this interface, as ACFGetSDKVersion reports it. */
static const uint64_t kolvarAaxInterfaceVersion = 1;

typedef int32_t KolvarAaxResult;

enum
{
    kolvarAaxSuccess = 0,
    kolvarAaxNullArgument = 1,
    kolvarAaxNotStarted = 2,
    kolvarAaxNotRegistered = 3,
    kolvarAaxNoSuchComponent = 4,
    kolvarAaxNoSuchClass = 5,
    kolvarAaxInUse = 6
};

/** Identifiers of the properties of a component: the numbers hosts know them by. */
enum
{
    kolvarAaxPropertyManufacturerId = 11,
    kolvarAaxPropertyProductId = 12,
    kolvarAaxPropertyNativePluginId = 13,
    kolvarAaxPropertyAudioSuitePluginId = 14,
    kolvarAaxPropertyInputStemFormat = 51,
    kolvarAaxPropertyOutputStemFormat = 52,
    kolvarAaxPropertyCanBypass = 60,
    kolvarAaxPropertyUsesGenericGui = 151,
    kolvarAaxPropertyMultiMonoSupported = 304,
    /* Two constraints that every component of this plug-in sets to 1, after multi-mono. */
    kolvarAaxProperty352 = 352,
    kolvarAaxProperty309 = 309
};

/** The stem formats offered on the main buses, in the order components are registered. */
enum
{
    kolvarAaxStemMono = 1,
    kolvarAaxStemStereo,
    kolvarAaxStemLCR,
    kolvarAaxStemLCRS,
    kolvarAaxStemQuad,
    kolvarAaxStem5_0,
    kolvarAaxStem5_1,
    kolvarAaxStem6_0,
    kolvarAaxStem6_1,
    kolvarAaxStem7_0_SDDS,
    kolvarAaxStem7_1_SDDS,
    kolvarAaxStem7_0_DTS,
    kolvarAaxStem7_1_DTS,
    kolvarAaxStem7_0_2,
    kolvarAaxStem7_1_2,
    kolvarAaxStemAmbisonics1,
    kolvarAaxStemAmbisonics2,
    kolvarAaxStemAmbisonics3
};

typedef struct KolvarAaxProperty
{
    int32_t id;
    int32_t value;
} KolvarAaxProperty;

/** One channel configuration of the effect. */
typedef struct KolvarAaxComponent
{
    const KolvarAaxProperty* properties;
    int32_t numProperties;
    int32_t numMidiInputNodes;
    int32_t numMidiOutputNodes;
    int32_t numSideChainInputs;
} KolvarAaxComponent;

typedef struct KolvarAaxParameter
{
    const char* identifier;
    const char* name;
} KolvarAaxParameter;

/** The effect as a whole. Valid until ACFShutdown. */
typedef struct KolvarAaxPlugin
{
    const char* effectIdentifier;
    const char* manufacturerName;
    const char* packageName;
    const char* packageDescription;
    const char* const* effectNames;
    int32_t numEffectNames;
    uint32_t packageVersion;
    uint32_t category;
    uint32_t numComponents;
    const KolvarAaxParameter* parameters;
    int32_t numParameters;
    int32_t numMeters;
} KolvarAaxPlugin;

/** Initialises the library the plug-in is built on; ACFRegisterPlugin needs it first. */
KOLVAR_AAX_EXPORT KolvarAaxResult ACFStartup (void);

/** Creates one processor, describes the effect from it and discards it. */
KOLVAR_AAX_EXPORT KolvarAaxResult ACFRegisterPlugin (const KolvarAaxPlugin** plugin);

/** The component at an index below the plug-in's numComponents. */
KOLVAR_AAX_EXPORT KolvarAaxResult ACFRegisterComponent (uint32_t index, const KolvarAaxComponent** component);

/** The module hosts no effect instances of its own: there is no class to hand out. */
KOLVAR_AAX_EXPORT KolvarAaxResult ACFGetClassFactory (const char* classIdentifier, void** factory);

/** Success when no processor made by the module is alive. */
KOLVAR_AAX_EXPORT KolvarAaxResult ACFCanUnloadNow (void);

/** Releases the registration and the module's initialisation. */
KOLVAR_AAX_EXPORT KolvarAaxResult ACFShutdown (void);

KOLVAR_AAX_EXPORT KolvarAaxResult ACFGetSDKVersion (uint64_t* version);
