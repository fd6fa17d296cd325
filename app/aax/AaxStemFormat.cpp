/*
 * Holds the table of main-bus stem formats, pairing each interface code with the JUCE channel set
 * it carries. AaxPluginDescription walks it twice, nested, to try every input and output pair. The
 * table's order is the order in which components are registered.
 */
#include "app/aax/AaxStemFormat.h"

const std::vector<AaxStemFormat>& AaxStemFormat::getAll()
{
    using Set = juce::AudioChannelSet;

    // Built once on first use and shared by every caller after that. The order follows the enum,
    // so codes run from 1 to 18.
    static const std::vector<AaxStemFormat> formats {
        { kolvarAaxStemMono, Set::mono() },
        { kolvarAaxStemStereo, Set::stereo() },
        { kolvarAaxStemLCR, Set::createLCR() },
        { kolvarAaxStemLCRS, Set::createLCRS() },
        { kolvarAaxStemQuad, Set::quadraphonic() },
        { kolvarAaxStem5_0, Set::create5point0() },
        { kolvarAaxStem5_1, Set::create5point1() },
        { kolvarAaxStem6_0, Set::create6point0() },
        { kolvarAaxStem6_1, Set::create6point1() },
        { kolvarAaxStem7_0_SDDS, Set::create7point0SDDS() },
        { kolvarAaxStem7_1_SDDS, Set::create7point1SDDS() },
        { kolvarAaxStem7_0_DTS, Set::create7point0() },
        { kolvarAaxStem7_1_DTS, Set::create7point1() },
        { kolvarAaxStem7_0_2, Set::create7point0point2() },
        { kolvarAaxStem7_1_2, Set::create7point1point2() },
        { kolvarAaxStemAmbisonics1, Set::ambisonic (1) },
        { kolvarAaxStemAmbisonics2, Set::ambisonic (2) },
        { kolvarAaxStemAmbisonics3, Set::ambisonic (3) },
    };

    return formats;
}
