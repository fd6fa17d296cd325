#include "editor/SettingsText.h"

#include "editor/MailText.h"
#include "editor/RecallSheetText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace
{
constexpr const char* presetKey = "Preset:";
constexpr const char* unitKey = "Unit:";
constexpr int namedMissingControls = 3;
constexpr int longestQuotedLine = 80;
constexpr size_t longestProductLine = 200; // bytes, no-break spaces between the words included
constexpr const char* productLineEnd = "settings";

using Listed = RecallSheetText::ListedControl;

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

juce::String nameOf (const Listed& control) { return control.caption + " (" + control.section + ")"; }

/** A line as a message quotes it: its start when it is long. */
juce::String shortened (const juce::String& line)
{
    return line.length() <= longestQuotedLine
               ? line
               : line.substring (0, longestQuotedLine).trimEnd() + juce::String::fromUTF8 ("\xe2\x80\xa6");
}

/** Runs of white space as one blank, none at either end. */
juce::String normalised (const juce::String& text)
{
    return juce::StringArray::fromTokens (text, " \t", {}).joinIntoString (" ").trim();
}

bool isProductLine (const juce::String& text)
{
    const auto line = normalised (text);
    const juce::String product (JucePlugin_Name " ");
    const auto suffix = " " + juce::String (productLineEnd);

    if (!line.startsWith (product) || !line.endsWith (suffix) || line.length() <= product.length() + suffix.length())
        return false;

    const auto version = line.substring (product.length(), line.length() - suffix.length());
    const auto parts = juce::StringArray::fromTokens (version, ".", {});
    return parts.size() == 3 && std::all_of (parts.begin(), parts.end(),
                                             [] (const juce::String& part)
                                             { return part.isNotEmpty() && part.containsOnly ("0123456789"); });
}

bool beginsWithCaption (const juce::String& line, const Listed& control)
{
    const auto rest = line.substring (control.caption.length());
    return line.startsWith (control.caption) &&
           (rest.startsWithChar (' ') || rest.startsWithChar ('\t') || rest.startsWithChar ('['));
}

/** The control of the section whose caption begins the line, the longest such caption. */
const Listed* findControl (const juce::String& section, const juce::String& line)
{
    const Listed* found = nullptr;

    for (const auto& control : RecallSheetText::listedControls())
        if (control.section == section && beginsWithCaption (line, control) &&
            (found == nullptr || control.caption.length() > found->caption.length()))
            found = &control;

    return found;
}

bool isSectionTitle (const juce::String& line)
{
    const auto& controls = RecallSheetText::listedControls();
    return std::any_of (controls.begin(), controls.end(), [&line] (const Listed& c) { return c.section == line; });
}

/** A section title, or a line that begins with the name of a control of any section. */
bool isSettingsLine (const juce::String& text)
{
    const auto line = normalised (text);
    const auto& controls = RecallSheetText::listedControls();
    return isSectionTitle (line) || std::any_of (controls.begin(), controls.end(),
                                                 [&line] (const Listed& c) { return beginsWithCaption (line, c); });
}

/** The reading of the settings block, a line at a time: from the first product line of the text
    to the line that completes the settings; stops at the first problem. */
class Reader
{
public:
    Reader (const juce::String& clipboardText, const juce::AudioProcessorValueTreeState& parameterTree)
        : mail (clipboardText),
          parameters (parameterTree)
    {
    }

    SettingsText::Reading read()
    {
        const auto productLine = mail.findLineBeginningWith (
            productWord(), 0, [this] (const MailText::Line& line) { return isProductLine (line); });

        if (!productLine)
        {
            refuse (mail.isBlank()
                        ? juce::String ("The clipboard holds no text.")
                        : "The clipboard holds no " JucePlugin_Name " settings: they begin with a line like " +
                              quoted (SettingsText::getProductLine()) + ".");
            return result;
        }

        // What follows the settings, a signature or the rest of a mail, is not read.
        for (auto line = mail.nextLine (productLine->end); line; line = mail.nextLine (line->end))
        {
            if (!readLine (mail.getText (*line)))
            {
                refuseLineUnlessTheBlockEnds (*line);
                break;
            }

            if (result.problem.isNotEmpty() || isComplete())
                break;
        }

        if (result.problem.isEmpty())
            checkComplete();

        return result;
    }

private:
    /** The first word of the product's name, which every product line begins with. */
    static std::string_view productWord()
    {
        const std::string_view name (JucePlugin_Name);
        return name.substr (0, name.find (' '));
    }

    /** Looks at the line's bytes first, so that the many lines a long mail may begin with the
        product's name cost next to nothing. */
    bool isProductLine (const MailText::Line& line) const
    {
        const auto bytes = mail.getBytes (line);
        return bytes.size() <= longestProductLine && bytes.find (productLineEnd) != std::string_view::npos &&
               ::isProductLine (mail.getText (line));
    }

    void refuse (const juce::String& problem) { result.problem = problem; }

    bool isComplete() const
    {
        return std::all_of (seen.begin(), seen.end(), [] (bool s) { return s; });
    }

    /** A line that is not part of the settings ends them, as a signature does; unless settings go
        on after it, when it is a line that does not belong there. Incomplete settings are then
        said to be so, after the loop. */
    void refuseLineUnlessTheBlockEnds (const MailText::Line& line)
    {
        const auto next = mail.nextLine (line.end);

        if (!next || !isSettingsLine (mail.getText (*next)))
            return;

        const auto text = mail.getText (line);
        refuse ("Line " + juce::String (mail.getLineNumber (line.begin)) +
                " is not part of " JucePlugin_Name " settings" +
                (section.isNotEmpty() ? " (no control of " + section + " is named so)" : juce::String()) + ": " +
                quoted (text.isNotEmpty() ? shortened (text) : juce::String ("a very long line")) + ".");
    }

    /** Reads a line of the block; false when it is not part of settings. */
    bool readLine (const juce::String& text)
    {
        if (section.isEmpty() && text.startsWith (presetKey))
        {
            const auto name = text.substring ((int) std::strlen (presetKey)).trim();
            result.presetModified = name.endsWithChar ('*');
            result.presetName = result.presetModified ? name.dropLastCharacters (1) : name;
            return true;
        }

        const auto line = normalised (text);

        if (section.isEmpty() && line.startsWith (unitKey))
            return true;

        if (isSectionTitle (line))
        {
            section = line;
            return true;
        }

        const auto* control = findControl (section, line);

        if (control == nullptr)
            return false;

        readControl (*control, line.substring (control->caption.length()).trim());
        return true;
    }

    void readControl (const Listed& control, const juce::String& rest)
    {
        const auto open = rest.lastIndexOfChar ('[');
        const auto position = open >= 0 && rest.endsWithChar (']')
                                  ? parsePosition (rest.substring (open + 1, rest.length() - 1))
                                  : std::nullopt;

        if (!position)
            return refuse (nameOf (control) + " has no position in brackets at the end of its line.");

        const auto maximum = KolvarParameterTable::entries[(size_t) control.parameter].maximum;

        if (*position < 0 || *position > maximum)
            return refuse (nameOf (control) + " is at " + juce::String (*position) + ", outside its range 0 to " +
                           juce::String (maximum) + ".");

        const auto written = normalised (rest.substring (0, open));
        const auto expected = normalised (RecallSheetText::valueText (parameters, control, (int) *position));

        if (written != expected)
            return refuse (nameOf (control) + " reads " + quoted (written) + ", but position " +
                           juce::String (*position) + " reads " + quoted (expected) + ".");

        if (seen[(size_t) control.parameter])
            return refuse (nameOf (control) + " is listed twice.");

        seen[(size_t) control.parameter] = true;
        result.values[(size_t) control.parameter] = (int) *position;
    }

    static std::optional<long long> parsePosition (const juce::String& text)
    {
        const auto digits = text.trim().toStdString();
        long long number = 0;
        const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), number);

        if (digits.empty() || end != digits.data() + digits.size())
            return std::nullopt;

        // More digits than a long long holds is out of every range.
        return error == std::errc::result_out_of_range
                   ? std::optional<long long> (std::numeric_limits<long long>::max())
               : error == std::errc() ? std::optional<long long> (number)
                                      : std::nullopt;
    }

    void checkComplete()
    {
        juce::StringArray missing;

        for (const auto& control : RecallSheetText::listedControls())
            if (!seen[(size_t) control.parameter])
                missing.add (nameOf (control));

        if (missing.isEmpty())
            return;

        const auto more = missing.size() - namedMissingControls;
        missing.removeRange (namedMissingControls, missing.size());
        refuse ("The settings are incomplete: " + missing.joinIntoString (", ") +
                (more > 0             ? " and " + juce::String (more) + " more controls are"
                 : missing.size() > 1 ? " are"
                                      : " is") +
                " missing.");
    }

    const MailText mail;
    const juce::AudioProcessorValueTreeState& parameters;
    SettingsText::Reading result;
    std::array<bool, KolvarParameterTable::numParameters> seen {};
    juce::String section;
};
} // namespace

juce::String SettingsText::getProductLine() { return JucePlugin_Name " " JucePlugin_VersionString " settings"; }

juce::String SettingsText::make (const juce::AudioProcessorValueTreeState& parameters,
                                 const ParameterSet::Values& values, const juce::String& presetName,
                                 const std::string& unitName)
{
    const juce::String lineEnd (RecallSheetText::lineEnd);
    return getProductLine() + lineEnd + unitKey + " " + RecallSheetDescription { unitName, {}, {} }.getUnitText() +
           lineEnd + presetKey + " " + presetName + lineEnd + RecallSheetText::makeControlList (parameters, values);
}

SettingsText::Reading SettingsText::read (const juce::String& text,
                                          const juce::AudioProcessorValueTreeState& parameters)
{
    return Reader (text, parameters).read();
}
