#include "editor/SettingsText.h"

#include "editor/RecallSheetText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

namespace
{
constexpr const char* presetKey = "Preset:";
constexpr int namedMissingControls = 3;

using Listed = RecallSheetText::ListedControl;

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

juce::String nameOf (const Listed& control) { return control.caption + " (" + control.section + ")"; }

/** Runs of white space as one blank, none at either end. */
juce::String normalised (const juce::String& text)
{
    return juce::StringArray::fromTokens (text, " \t", {}).joinIntoString (" ").trim();
}

bool isProductLine (const juce::String& line)
{
    const juce::String product (JucePlugin_Name " ");
    const juce::String suffix (" settings");

    if (!line.startsWith (product) || !line.endsWith (suffix) || line.length() <= product.length() + suffix.length())
        return false;

    const auto version = line.substring (product.length(), line.length() - suffix.length());
    const auto parts = juce::StringArray::fromTokens (version, ".", {});
    return parts.size() == 3 && std::all_of (parts.begin(), parts.end(),
                                             [] (const juce::String& part)
                                             { return part.isNotEmpty() && part.containsOnly ("0123456789"); });
}

/** The control of the section whose caption begins the line, the longest such caption. */
const Listed* findControl (const juce::String& section, const juce::String& line)
{
    const Listed* found = nullptr;

    for (const auto& control : RecallSheetText::listedControls())
    {
        const auto rest = line.substring (control.caption.length());

        if (control.section == section && line.startsWith (control.caption) &&
            (rest.startsWithChar (' ') || rest.startsWithChar ('\t') || rest.startsWithChar ('[')) &&
            (found == nullptr || control.caption.length() > found->caption.length()))
            found = &control;
    }

    return found;
}

bool isSectionTitle (const juce::String& line)
{
    const auto& controls = RecallSheetText::listedControls();
    return std::any_of (controls.begin(), controls.end(), [&line] (const Listed& c) { return c.section == line; });
}

/** The reading of the text's lines, one after the other; stops at the first problem. */
class Reader
{
public:
    explicit Reader (const juce::AudioProcessorValueTreeState& parameterTree)
        : parameters (parameterTree)
    {
    }

    SettingsText::Reading read (const juce::String& text)
    {
        const auto lines = juce::StringArray::fromLines (text);
        auto productSeen = false;

        for (int i = 0; i < lines.size() && result.problem.isEmpty(); ++i)
        {
            const auto line = lines[i].trim();

            if (line.isEmpty())
                continue;

            if (!productSeen)
            {
                productSeen = isProductLine (line);

                if (!productSeen)
                    refuse ("The clipboard holds no " JucePlugin_Name " settings: they begin with a line like " +
                            quoted (SettingsText::getProductLine()) + ".");
            }
            else
            {
                readLine (i + 1, line);
            }
        }

        if (!productSeen && result.problem.isEmpty())
            refuse ("The clipboard holds no text.");

        if (result.problem.isEmpty())
            checkComplete();

        return result;
    }

private:
    void refuse (const juce::String& problem) { result.problem = problem; }

    void readLine (int number, const juce::String& line)
    {
        if (line.startsWith (presetKey) && section.isEmpty())
            return;

        if (isSectionTitle (line))
        {
            section = line;
            return;
        }

        const auto* control = findControl (section, line);

        if (control == nullptr)
        {
            refuse ("Line " + juce::String (number) + " is not part of " JucePlugin_Name " settings" +
                    (section.isNotEmpty() ? " (no control of " + section + " is named so)" : juce::String()) + ": " +
                    quoted (line) + ".");
            return;
        }

        readControl (*control, line.substring (control->caption.length()).trim());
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

    const juce::AudioProcessorValueTreeState& parameters;
    SettingsText::Reading result;
    std::array<bool, KolvarParameterTable::numParameters> seen {};
    juce::String section;
};
} // namespace

juce::String SettingsText::getProductLine() { return JucePlugin_Name " " JucePlugin_VersionString " settings"; }

juce::String SettingsText::make (const juce::AudioProcessorValueTreeState& parameters,
                                 const ParameterSet::Values& values, const juce::String& presetName)
{
    return getProductLine() + RecallSheetText::lineEnd + presetKey + " " + presetName + RecallSheetText::lineEnd +
           RecallSheetText::makeControlList (parameters, values);
}

SettingsText::Reading SettingsText::read (const juce::String& text,
                                          const juce::AudioProcessorValueTreeState& parameters)
{
    return Reader (parameters).read (text);
}
