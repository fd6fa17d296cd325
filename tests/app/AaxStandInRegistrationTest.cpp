#include "AcfTestHost.h"
#include "FourCharCode.h"
#include "plugin/KolvarParameterTable.h"
#include "presets/PresetFolder.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
/** Every stem format, with the index JUCE's default per-layout plug-in ids give its layout. */
const std::map<int32_t, int32_t> layoutIndexOfStemFormat {
    { kolvarAaxStemMono, 1 },         { kolvarAaxStemStereo, 2 },       { kolvarAaxStemLCR, 3 },
    { kolvarAaxStemLCRS, 4 },         { kolvarAaxStemQuad, 5 },         { kolvarAaxStem5_0, 6 },
    { kolvarAaxStem5_1, 7 },          { kolvarAaxStem6_0, 8 },          { kolvarAaxStem6_1, 9 },
    { kolvarAaxStem7_0_DTS, 10 },     { kolvarAaxStem7_1_DTS, 11 },     { kolvarAaxStem7_0_SDDS, 12 },
    { kolvarAaxStem7_1_SDDS, 13 },    { kolvarAaxStem7_0_2, 14 },       { kolvarAaxStem7_1_2, 15 },
    { kolvarAaxStemAmbisonics1, 16 }, { kolvarAaxStemAmbisonics2, 17 }, { kolvarAaxStemAmbisonics3, 18 },
};

// Value of the first property with this id, or -1 when the component has none, so a missing
// property fails the comparisons below instead of throwing.
int32_t property (const AcfTestHost::Component& component, int32_t id)
{
    for (const auto& [propertyId, value] : component.properties)
        if (propertyId == id)
            return value;

    return -1;
}

int32_t defaultPluginId (int32_t base, int32_t inputFormat, int32_t outputFormat)
{
    // Packs the input's layout index into the high byte and the output's into the low byte, then
    // adds the base code. For stereo to stereo, (2 << 8) | 2 = 0x202, which raises the third and
    // fourth characters of fourCharCode ("jcaa") by 2 each and gives the code of "jccc", as
    // StereoKeepsTheIdsHostsKnowItBy expects. at() throws for a format missing from the map.
    return base + ((layoutIndexOfStemFormat.at (inputFormat) << 8) | layoutIndexOfStemFormat.at (outputFormat));
}
} // namespace

/** Registers the stand-in module once, as a host scanning its plug-ins would. */
class AaxStandInRegistration : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Another test of this program may have made the folder already.
        getPresetFolder().deleteRecursively();
        // Taken after the delete, so it is false unless deleting failed; the registration itself
        // must then create the folder for RegistrationMadeOneProcessorAndLetItGo to pass.
        presetFolderExistedBefore = getPresetFolder().exists();

        // The host unloads the module when it leaves scope at the end of this function;
        // registerModule has already copied out everything the tests read.
        const AcfTestHost host (KOLVAR_AAX_STANDIN_MODULE);
        loadErrors = host.getLoadErrors();

        // registerModule calls through the resolved entry points, so it runs only when all of them
        // were found; otherwise registration keeps its default values.
        if (loadErrors.isEmpty())
            registration = host.registerModule();
    }

    // Runs before each test: with load errors the test stops here and lists them, instead of
    // failing on the registration's default values.
    void SetUp() override { ASSERT_TRUE (loadErrors.isEmpty()) << loadErrors.joinIntoString (", "); }

    static inline juce::StringArray loadErrors;
    static inline AcfTestHost::Registration registration;
    static inline bool presetFolderExistedBefore = true;
};

TEST_F (AaxStandInRegistration, EveryCallInTheHostsOrderAnswersAsAHostExpects)
{
    EXPECT_EQ (registration.startup, kolvarAaxSuccess);
    EXPECT_EQ (registration.registerPlugin, kolvarAaxSuccess);
    // One success per component the host asked for, whatever the component count turns out to be.
    EXPECT_EQ (registration.componentResults,
               std::vector<KolvarAaxResult> (registration.components.size(), kolvarAaxSuccess));
    // Asking for the index just past the last component must be refused.
    EXPECT_EQ (registration.componentPastEnd, kolvarAaxNoSuchComponent);
    EXPECT_EQ (registration.classFactory, kolvarAaxNoSuchClass);
    EXPECT_EQ (registration.factory, nullptr);
    EXPECT_EQ (registration.canUnloadNow, kolvarAaxSuccess);
    EXPECT_EQ (registration.shutdown, kolvarAaxSuccess);
    // registerAfterShutdown holds a second registerPlugin call, made after shutdown.
    EXPECT_EQ (registration.registerAfterShutdown, kolvarAaxNotStarted);
    EXPECT_EQ (registration.sdkVersion, kolvarAaxSuccess);
    EXPECT_EQ (registration.interfaceVersion, kolvarAaxInterfaceVersion);
}

TEST_F (AaxStandInRegistration, RegistrationMadeOneProcessorAndLetItGo)
{
    // The processor's preset store creates the preset folder; can-unload means it is gone again.
    EXPECT_FALSE (presetFolderExistedBefore);
    // The folder created during registration is still there after the module was unloaded, and it
    // lies inside the temporary home.
    EXPECT_TRUE (getPresetFolder().isDirectory());
    EXPECT_TRUE (getPresetFolder().isAChildOf (TemporaryHome::current()));
    EXPECT_EQ (registration.canUnloadNow, kolvarAaxSuccess);
}

TEST_F (AaxStandInRegistration, DeclaresTheProductsIdentity)
{
    EXPECT_EQ (registration.effectIdentifier, "com.Plovent_ProAudio.KolvarControl");
    EXPECT_EQ (registration.manufacturerName, "Plovent Pro Audio");
    EXPECT_EQ (registration.packageName, "Kolvar Control");
    EXPECT_EQ (registration.packageDescription, "Kolvar Control");
    EXPECT_EQ (registration.effectNames, std::vector<std::string> { "Kolvar Control" });
    EXPECT_EQ (registration.packageVersion, 0x10202u);
    EXPECT_EQ (registration.category, 0x2000u);
    EXPECT_EQ (registration.numMeters, 0);
}

TEST_F (AaxStandInRegistration, ListsThe22ParametersThenTheWrappersBypass)
{
    const auto& parameters = registration.parameters;
    // One entry per table parameter plus the bypass the wrapper appends; the ASSERT stops the test
    // before the loop could index past a short list.
    ASSERT_EQ (parameters.size(), (size_t) KolvarParameterTable::numParameters + 1);

    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
    {
        // Identifiers are the decimal parameter indices, in table order.
        EXPECT_EQ (parameters[(size_t) i].first, std::to_string (i));
        EXPECT_EQ (parameters[(size_t) i].second, KolvarParameterTable::entries[(size_t) i].name);
    }

    EXPECT_EQ (parameters.back(), std::make_pair (std::string ("MasterBypassID"), std::string ("Master Bypass")));
}

TEST_F (AaxStandInRegistration, RegistersEveryPairOfStemFormatsOnce)
{
    std::set<std::pair<int32_t, int32_t>> pairs;

    // Properties 51 and 52 are read as the input and output formats, as in the next test.
    for (const auto& component : registration.components)
        pairs.emplace (property (component, 51), property (component, 52));

    // With 18 formats the count must be 18 × 18 = 324, and the set of pairs being as large as the
    // component list means no pair repeats.
    EXPECT_EQ (registration.components.size(), layoutIndexOfStemFormat.size() * layoutIndexOfStemFormat.size());
    EXPECT_EQ (pairs.size(), registration.components.size());

    for (const auto& [input, output] : pairs)
        EXPECT_TRUE (layoutIndexOfStemFormat.count (input) == 1 && layoutIndexOfStemFormat.count (output) == 1)
            << input << " -> " << output;
}

TEST_F (AaxStandInRegistration, EveryComponentCarriesTheSamePropertiesForItsFormats)
{
    for (const auto& component : registration.components)
    {
        const auto input = property (component, 51), output = property (component, 52);
        SCOPED_TRACE (std::to_string (input) + " -> " + std::to_string (output));

        // The whole vector is compared, so an extra, missing or reordered property fails. The two
        // plug-in ids are rebuilt from the component's own formats by defaultPluginId.
        const std::vector<std::pair<int32_t, int32_t>> expected {
            { 11, fourCharCode ("Manu") },
            { 12, fourCharCode ("Czol") },
            { 60, 0 },
            { 51, input },
            { 52, output },
            { 151, 0 },
            { 13, defaultPluginId (fourCharCode ("jcaa"), input, output) },
            { 14, defaultPluginId (fourCharCode ("jyaa"), input, output) },
            { 304, 1 },
            { 352, 1 },
            { 309, 1 },
        };

        EXPECT_EQ (component.properties, expected);
        EXPECT_EQ (component.numMidiInputNodes, 0);
        EXPECT_EQ (component.numMidiOutputNodes, 0);
        EXPECT_EQ (component.numSideChainInputs, 0);
    }
}

TEST_F (AaxStandInRegistration, StereoKeepsTheIdsHostsKnowItBy)
{
    for (const auto& component : registration.components)
    {
        // Stops at the first stereo-to-stereo component; reaching the FAIL below means the
        // registration holds none.
        if (property (component, 51) == kolvarAaxStemStereo && property (component, 52) == kolvarAaxStemStereo)
        {
            EXPECT_EQ (property (component, 13), fourCharCode ("jccc"));
            EXPECT_EQ (property (component, 14), fourCharCode ("jycc"));
            return;
        }
    }

    FAIL() << "no stereo component";
}
