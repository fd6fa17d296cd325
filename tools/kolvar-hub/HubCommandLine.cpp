/*
 * Turns the hub's command-line arguments into its settings, a help request or an error message.
 * parse walks the arguments once. Flags stand alone, and every other option takes the next
 * argument, which applyValue checks and stores in the hub settings. The first problem stops the
 * walk. Unit names come from --unit and, after those, from --units or the default count.
 */
#include "HubCommandLine.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int defaultNumUnits = 2;
// The highest count --units accepts.
constexpr int maxNumUnits = 999;

bool parseNumber (const std::string& text, double minimum, double maximum, double& result)
{
    char* end = nullptr;
    result = std::strtod (text.c_str(), &end);
    // The whole text must be a number within the inclusive bounds: "30x" and "" fail, and "1e3"
    // reads as 1000.
    return !text.empty() && end != nullptr && *end == '\0' && result >= minimum && result <= maximum;
}

bool parseInteger (const std::string& text, int minimum, int maximum, int& result)
{
    double number = 0;

    // Fractions are rejected after the range check: "2.5" fails, while "2.0" and "1e2" give 2 and
    // 100.
    if (!parseNumber (text, minimum, maximum, number) || number != std::floor (number))
        return false;

    result = static_cast<int> (number);
    return true;
}
} // namespace

const char* HubCommandLine::getUsage()
{
    return "Usage: kolvar-hub [options]\n"
           "A hardware hub with simulated Kolvar units, for testing and demonstrating the plug-in.\n"
           "\n"
           "  --bind ADDRESS   address to listen on (default 127.0.0.1; other addresses only when given)\n"
           "  --port N         port to listen on (default 33017; 0 picks a free one, printed at start)\n"
           "  --units N        simulate N units named Kolvar-001, Kolvar-002, ... (default 2)\n"
           "  --unit NAME      simulate a unit of that name (repeatable; the plug-in claims 10-character names)\n"
           "  --meter-hz HZ    meter readings per second sent to each holder (default 30; 0 for none)\n"
           "  --keep-units MS  keep a unit claimed for MS milliseconds after its holder's connection\n"
           "                   ended, as a hub slow to notice a dead connection would (default 0)\n"
           "  --trace          print every frame received and sent, per client, with a timestamp\n"
           "  --no-console     do not read commands from stdin; run until SIGINT or SIGTERM\n"
           "  --exit-on-eof    quit when stdin ends (otherwise the hub keeps serving)\n"
           "  --help           this text\n";
}

HubCommandLine HubCommandLine::parse (const std::vector<std::string>& arguments)
{
    HubCommandLine result;
    // -1 marks --units as not given, since 0 is a valid count.
    int numUnits = -1;

    for (size_t i = 0; i < arguments.size() && result.error.empty(); ++i)
    {
        const auto& option = arguments[i];

        if (option == "--help" || option == "-h")
            result.showHelp = true;
        else if (option == "--trace")
            result.trace = true;
        else if (option == "--no-console")
            result.console = false;
        else if (option == "--exit-on-eof")
            result.exitOnEof = true;
        else if (i + 1 == arguments.size())
            result.error = "missing value or unknown option: " + option;
        else if (!result.applyValue (option, arguments[++i], numUnits))
            result.error = "invalid option or value: " + option + " " + arguments[i];
    }

    // Generated names follow any --unit names: "--unit A --units 1" gives A and one generated
    // name, "--unit A" alone gives only A, and no unit options give the default two.
    if (numUnits >= 0 || result.hub.unitNames.empty())
    {
        const auto generated = HubSimulator::makeUnitNames (numUnits >= 0 ? numUnits : defaultNumUnits);
        result.hub.unitNames.insert (result.hub.unitNames.end(), generated.begin(), generated.end());
    }

    return result;
}

bool HubCommandLine::applyValue (const std::string& option, const std::string& value, int& numUnits)
{
    if (option == "--port")
        return parseInteger (value, 0, 65535, hub.port);

    if (option == "--units")
        return parseInteger (value, 0, maxNumUnits, numUnits);

    if (option == "--meter-hz")
        return parseNumber (value, 0, 1000, hub.meterHz);

    if (option == "--keep-units")
    {
        int milliseconds = 0;
        // Accepts from 0 up to 3,600,000 ms, which is one hour.
        const auto valid = parseInteger (value, 0, 3600000, milliseconds);
        hub.keepUnitsOfGoneClients = std::chrono::milliseconds (milliseconds);
        return valid;
    }

    if (option == "--bind")
    {
        hub.bindAddress = value;
        // Only emptiness is checked here.
        return !value.empty();
    }

    if (option == "--unit")
    {
        hub.unitNames.push_back (value);
        // A name may be at most HubProtocol::maxReceivedNameLength bytes long.
        return !value.empty() && value.size() <= HubProtocol::maxReceivedNameLength;
    }

    // Any option not matched above ends here, and parse reports it as an invalid option.
    return false;
}
