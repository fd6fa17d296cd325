// Settings as clipboard text: any values read back from the text made of them, whatever a mail
// does to it (line ends, spaces, quoting, a greeting and a signature around it); anything else is
// refused whole, with a reason.

#include "editor/SettingsText.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

namespace
{
using Values = ParameterSet::Values;

// The processor's parameter tree supplies the controls that the text is made from and checked
// against.
struct SettingsTextTest : public ::testing::Test
{
    SettingsText::Reading read (const juce::String& text) { return SettingsText::read (text, parameters); }

    juce::String make (const Values& values, const std::string& unit = "Kolvar-001")
    {
        // The preset name ends in '*', which marks the preset as modified; reading strips the mark
        // and sets presetModified.
        return SettingsText::make (parameters, values, "Vocals/Soft Lead*", unit);
    }

    Values randomValues (std::mt19937& random)
    {
        Values values {};
        // Each position is drawn from 0 up to and including its control's maximum; the modulo
        // gives maximum + 1 possible values.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = int (random() % unsigned (KolvarParameterTable::entries[i].maximum + 1));
        return values;
    }

    const ReservedPort noHub;
    // The processor is given the port that noHub holds.
    KolvarControlAudioProcessor processor { noHub.getPort() };
    juce::AudioProcessorValueTreeState& parameters = processor.getParameterTree();
};

/** The line of a control, as made: "  THRESHOLD     -18.40 dB   [60]". */
juce::String lineOf (const juce::String& text, const juce::String& start)
{
    // Returns the first line whose text, after leading spaces, starts with the name; returns an
    // empty string if there is none.
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.trimStart().startsWith (start))
            return line;

    return {};
}
} // namespace

TEST_F (SettingsTextTest, AnyValuesReadBackFromTheirTextAsAMailMayCarryIt)
{
    // A fixed seed makes every run draw the same values.
    std::mt19937 random (27);
    const auto quotedWith = [] (const juce::String& mark)
    {
        return [mark] (const juce::String& t)
        {
            // Puts the mark before the first line and before every line that follows a CRLF, the
            // way mail quoting does.
            return mark + t.replace ("\r\n", "\r\n" + mark);
        };
    };
    const auto noBreakSpace = juce::String::charToString ((juce::juce_wchar) 0xa0);
    const auto htmlMail = [noBreakSpace] (const juce::String& t)
    {
        // Each pair of spaces becomes a no-break space and a space, so runs of padding no longer
        // read as plain spaces.
        return t.replace ("  ", noBreakSpace + " ");
    };
    const std::vector<std::pair<const char*, std::function<juce::String (const juce::String&)>>> carriers {
        { "as made",
          [] (const juce::String& t)
          {
              return t;
          } },
        { "line feeds only",
          [] (const juce::String& t)
          {
              return t.replace ("\r\n", "\n");
          } },
        { "carriage returns only",
          [] (const juce::String& t)
          {
              return t.replace ("\r\n", "\r");
          } },
        { "tabs and blank lines around",
          [] (const juce::String& t)
          {
              // Every run of five spaces becomes a tab, spaces are added before each line end, and
              // blank lines are added around the whole text.
              return "\n\n  " + t.replace ("     ", "\t").replace ("\r\n", "  \r\n") + "\n\n";
          } },
        { "a greeting before, a signature after",
          [] (const juce::String& t)
          {
              // The signature after the controls names the product with a version number, and the
              // read must still succeed.
              return "Hello Sam,\r\n\r\nhere are my Kolvar Control settings for the lead vocal:\r\n\r\n" + t +
                     "\r\nBest regards,\r\nAnna\r\n-- \r\nKolvar Control 9.9.9 settings are the best\r\n";
          } },
        { "quoted with \"> \"", quotedWith ("> ") },
        { "quoted with \">\"", quotedWith (">") },
        { "quoted twice", quotedWith ("> > ") },
        { "quoted twice without spaces", quotedWith (">>") },
        { "an HTML mail's no-break spaces", htmlMail },
        { "no-break spaces, quoted, in a reply",
          [htmlMail, quotedWith] (const juce::String& t)
          {
              // Combines no-break spaces with "> " quoting and line feeds under a reply header.
              return "Thanks!\n\nOn Monday Anna wrote:\n" + quotedWith ("> ") (htmlMail (t)).replace ("\r\n", "\n");
          } },
    };

    for (int round = 0; round < 100; ++round)
    {
        const auto values = randomValues (random);
        // Even rounds carry a unit and odd rounds carry none, which the text writes as "no unit".
        const auto text = make (values, round % 2 == 0 ? "Kolvar-001" : "");
        ASSERT_TRUE (text.startsWith (SettingsText::getProductLine() +
                                      "\r\nUnit: " + (round % 2 == 0 ? "Kolvar-001" : "no unit") +
                                      "\r\nPreset: Vocals/Soft Lead*\r\n"));

        for (const auto& [how, carry] : carriers)
        {
            const auto reading = read (carry (text));
            // An empty problem means the text was read; on failure the message includes the
            // carried text.
            ASSERT_EQ (reading.problem, "") << how << ", round " << round << "\n" << carry (text);
            ASSERT_EQ (reading.values, values) << how << ", round " << round;
            ASSERT_EQ (reading.presetName, juce::String ("Vocals/Soft Lead")) << how;
            ASSERT_TRUE (reading.presetModified) << how;
        }
    }
}

TEST_F (SettingsTextTest, ThePresetLineTellsTheNameAndTheMark)
{
    // All positions are 0; only the preset line is varied below.
    const auto text = make ({});
    const struct
    {
        const char* line;
        std::optional<juce::String> name;
        bool modified;
    } cases[] = {
        { "Preset: Mine", "Mine", false },
        { "Preset:  Drums/Kick Tight* ", "Drums/Kick Tight", true },
        { "Preset:", "", false },
        { "", std::nullopt, false },
    };

    for (const auto& c : cases)
    {
        // Swaps the made preset line for each case. Spaces around the name and the '*' are
        // stripped, a bare "Preset:" gives an empty name, and without the line the name is absent
        // while the read still succeeds.
        const auto reading = read (text.replace ("Preset: Vocals/Soft Lead*\r\n", c.line + juce::String ("\r\n")));
        EXPECT_EQ (reading.problem, "") << c.line;
        EXPECT_EQ (reading.presetName, c.name) << c.line;
        EXPECT_EQ (reading.presetModified, c.modified) << c.line;
    }
}

TEST_F (SettingsTextTest, AnythingElseIsRefusedWithItsReason)
{
    Values values {};
    // Control 21 at position 60 is the threshold line the cases below edit, and the assertion that
    // follows confirms it reads "-18.40 dB".
    values[21] = 60;
    const auto text = make (values);
    const auto threshold = lineOf (text, "THRESHOLD");
    const auto ratio = lineOf (text, "RATIO");
    ASSERT_TRUE (threshold.contains ("-18.40 dB") && threshold.endsWith ("[60]")) << threshold;

    const struct
    {
        const char* what;
        juce::String text;
        juce::String reason;
    } cases[] = {
        { "nothing", " \r\n ", "The clipboard holds no text." },
        { "another product", text.replace (JucePlugin_Name, "Other Compressor"),
          "holds no " JucePlugin_Name " settings" },
        { "a product line inside a sentence", "My " + text, "holds no " JucePlugin_Name " settings" },
        { "no version", text.replace (JucePlugin_VersionString " settings", "settings"), "holds no" },
        { "a recall sheet", text.replace (SettingsText::getProductLine(), JucePlugin_Name " recall sheet"),
          "holds no" },
        { "a position past the range", text.replace (threshold, "  THRESHOLD  [256]"),
          "THRESHOLD (COMPRESSOR) is at 256, outside its range 0 to 255." },
        { "a negative position", text.replace (ratio, "  RATIO  [-1]"), "RATIO (COMPRESSOR) is at -1, outside" },
        { "a position of many digits", text.replace (threshold, "  THRESHOLD  [99999999999999999999999]"),
          "outside its range" },
        { "no position", text.replace (threshold, "  THRESHOLD     -18.40 dB"),
          "THRESHOLD (COMPRESSOR) has no position" },
        { "a value that is not its position's", text.replace ("-18.40 dB", "-10.00 dB"),
          "THRESHOLD (COMPRESSOR) reads \"-10.00 dB\", but position 60 reads \"-18.40 dB\"." },
        { "a control twice", text.replace (threshold, threshold + "\r\n" + threshold),
          "THRESHOLD (COMPRESSOR) is listed twice." },
        { "a control missing", text.replace (threshold + "\r\n", ""),
          "The settings are incomplete: THRESHOLD (COMPRESSOR) is missing." },
        { "a control under another section",
          text.replace (threshold + "\r\n", "").replace ("HIGH PASS\r\n", "HIGH PASS\r\n" + threshold + "\r\n"),
          "is not part of " JucePlugin_Name " settings (no control of HIGH PASS is named so)" },
        { "a line of something else among the controls",
          "Hi,\r\n\r\n" + text.replace (threshold, threshold + "\r\nsee above"),
          "Line " + juce::String (4 + juce::StringArray::fromLines (text).indexOf (threshold)) +
              " is not part of " JucePlugin_Name " settings (no control of COMPRESSOR is named so): \"see above\"." },
        { "settings cut short before a signature",
          text.substring (0, text.indexOf (threshold)) + "\r\nBest regards\r\nAnna",
          "The settings are incomplete: THRESHOLD (COMPRESSOR)" },
        { "a line too long for settings among the controls",
          text.replace (threshold, threshold + "\r\n" + juce::String::repeatedString ("x", 5000)),
          "is not part of " JucePlugin_Name " settings (no control of COMPRESSOR is named so): \"a very long line\"" },
    };

    for (const auto& c : cases)
    {
        const auto reading = read (c.text);
        // Each reason only has to appear in the problem. In the case that adds text before the
        // settings, "Hi," and a blank line move everything down two lines, and "see above" comes
        // right after the threshold: a 0-based index k becomes line k + 2 + 1 + 1 = k + 4. A line
        // of 5000 characters is shown as "a very long line", not quoted.
        EXPECT_TRUE (reading.problem.contains (c.reason)) << c.what << ": " << reading.problem;
    }
}

TEST_F (SettingsTextTest, EveryTruncationIsRefused)
{
    std::mt19937 random (2027);
    const auto text = make (randomValues (random));
    // Ends just after the last control's closing ']', so any trailing line end is not needed.
    const auto complete = text.lastIndexOfChar (']') + 1;

    // Every shorter cut, including the empty text, must be refused.
    for (int length = 0; length < complete; ++length)
        ASSERT_NE (read (text.substring (0, length)).problem, "") << "cut after " << length << " characters";

    EXPECT_EQ (read (text.substring (0, complete)).problem, "");
}
