#pragma once

#include "HubSimulator.h"

#include <string>
#include <vector>

/** The options of the kolvar-hub program. */
struct HubCommandLine
{
    HubSimulator::Options hub;
    bool trace = false;
    bool console = true;    // read commands from stdin
    bool exitOnEof = false; // quit when stdin ends instead of serving on
    bool showHelp = false;
    std::string error; // set when the arguments are not valid

    /** Parses the arguments that follow the program name. */
    static HubCommandLine parse (const std::vector<std::string>& arguments);

    static const char* getUsage();

private:
    bool applyValue (const std::string& option, const std::string& value, int& numUnits);
};
