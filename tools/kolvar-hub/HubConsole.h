#pragma once

#include <ostream>
#include <string>

class HubSimulator;

/** The console of the hub simulator: lets a person act as the hardware by typing commands.
    Run `help` for the list.
*/
class HubConsole
{
public:
    HubConsole (HubSimulator& hub, std::ostream& output);

    /** Carries out one command line and prints its result; false when it asks to quit. */
    bool execute (const std::string& line);

    static const char* getHelpText();

private:
    void listUnits();
    void listClients();
    void moveControl (std::istream& arguments);
    void changeUnit (const std::string& command, std::istream& arguments);
    std::string resolveUnitName (const std::string& nameOrNumber) const;
    void report (bool done, const std::string& what);

    HubSimulator& hub;
    std::ostream& out;
};
