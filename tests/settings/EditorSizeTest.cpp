/*
 * Checks how a resolution text such as "150%" scales the editor's base size of 1324 by 194, and
 * that unusable texts leave the base size unchanged.
 */
#include "settings/EditorSize.h"

#include <gtest/gtest.h>

TEST (EditorSize, ScalesTheBaseSizeByTheChosenResolution)
{
    // Worked example: "150.5%" gives 1324 × 1.505 = 1992.62 and 194 × 1.505 = 291.97, and the
    // expected sizes 1992 and 291 show that fractions are cut off, not rounded.
    for (const auto& [text, width, height] : {
             std::tuple { "50%", 662, 97 },
             { "75%", 993, 145 },
             { "100%", 1324, 194 },
             { "150%", 1986, 291 },
             { "150.5%", 1992, 291 },
             { "200%", 2648, 388 },
             { "400%", 5296, 776 },
         })
    {
        const auto size = EditorSize::fromResolution (text);
        EXPECT_EQ (size.width, width) << text;
        EXPECT_EQ (size.height, height) << text;
    }
}

TEST (EditorSize, KeepsTheBaseSizeForUnusableTexts)
{
    // "49.9%" and "400.5%" show that the accepted range runs from 50% to 400% with both ends
    // included. The percent sign must come last.
    for (const auto* text : { "500%", "0%", "1%", "49.9%", "%100", "100", "", "big%", "-50%", "400.5%" })
    {
        const auto size = EditorSize::fromResolution (text);
        EXPECT_EQ (size.width, 1324) << text;
        EXPECT_EQ (size.height, 194) << text;
    }
}
