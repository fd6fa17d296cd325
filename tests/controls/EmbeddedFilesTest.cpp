/*
 * Checks the embedded resource table against the files on disk. Each listed name must give back
 * exactly its file's bytes followed by a zero byte, and the named constants must equal what a
 * lookup by name returns. Any name outside the table, including the empty string and a null
 * pointer, must give a null pointer and a size of zero.
 */
#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>

// The pictures are embedded by the assembler, byte for byte from the files in resources/.
TEST (EmbeddedFiles, EveryNameGivesTheBytesOfItsFileFollowedByAZero)
{
    const juce::File folder (KOLVAR_RESOURCES_DIR);
    // An empty table would let the loop below pass without checking anything, so at least one
    // resource is required first.
    ASSERT_GT (BinaryData::namedResourceListSize, 0);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];
        SCOPED_TRACE (name);
        juce::MemoryBlock file;
        ASSERT_TRUE (folder.getChildFile (BinaryData::originalFilenames[i]).loadFileAsData (file));

        // The size starts at -1, so a lookup that never writes it fails the size comparison.
        int size = -1;
        const auto* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr);
        ASSERT_EQ ((size_t) size, file.getSize());
        EXPECT_EQ (std::memcmp (data, file.getData(), file.getSize()), 0);
        // The byte one past the end is read on purpose: the table must keep a zero there after
        // every resource.
        EXPECT_EQ (data[size], 0);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (name), BinaryData::originalFilenames[i]);
    }
}

TEST (EmbeddedFiles, TheNamedPointersAndSizesAreTheLookupsOwn)
{
    int size = 0;
    EXPECT_EQ (BinaryData::getNamedResource ("led_ON_blue_75_png", size), BinaryData::led_ON_blue_75_png);
    EXPECT_EQ (size, BinaryData::led_ON_blue_75_pngSize);
    EXPECT_EQ (BinaryData::getNamedResource ("_01normal_png", size), BinaryData::_01normal_png);
    EXPECT_EQ (size, BinaryData::_01normal_pngSize);
}

TEST (EmbeddedFiles, ANameNotEmbeddedFindsNothing)
{
    for (const auto* name : { "", "background", "background_png_", "BACKGROUND_PNG", "background.png" })
    {
        SCOPED_TRACE (name);
        // The size starts at 1, so the test sees the failed lookup reset it to zero rather than
        // leave it alone.
        int size = 1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
    }

    int size = 1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}
