/*
 * Turns typed command lines into calls on a HubSimulator and prints what happened to the given
 * stream. execute() splits the line into a command word and hands the rest of the line, still as a
 * stream, to a handler that reads its own arguments. Units can be given by name or by the number
 * that 'list' prints, and resolveUnitName() turns both into a name before the simulator is called.
 * Each change to a unit ends in report(), which prints "done" or "not possible" according to the
 * simulator's result.
 */
#include "HubConsole.h"

#include "HubSimulator.h"

#include <cstdlib>
#include <iomanip>
#include <sstream>

HubConsole::HubConsole (HubSimulator& hubToUse, std::ostream& output)
    : hub (hubToUse),
      out (output)
{
}

const char* HubConsole::getHelpText()
{
    return "Commands (a unit is named, or numbered as in 'list'):\n"
           "  list                          units, their holders and their 22 control values\n"
           "  clients                       connected clients\n"
           "  set UNIT CONTROL VALUE        move a control on a unit (sent to its holder)\n"
           "  disconnect UNIT               unplug a unit (its holder gets CTHL 0, others AHWL 0xFF)\n"
           "  reconnect UNIT                plug it in again (everyone gets AHWL 1)\n"
           "  remove UNIT                   remove a unit (everyone gets AHWL 0xFF)\n"
           "  add NAME                      add a unit\n"
           "  drop                          close every client connection\n"
           "  help                          this text\n"
           "  quit                          stop the hub\n";
}

bool HubConsole::execute (const std::string& line)
{
    // The first word is the command and the rest stays in the stream for the handler; a blank line
    // leaves command empty.
    std::istringstream arguments (line);
    std::string command;
    arguments >> command;

    if (command.empty())
        return true;

    // Only quit and exit return false, which tells the caller to stop reading commands; every
    // other line, even an unknown one, returns true.
    if (command == "quit" || command == "exit")
        return false;

    if (command == "help" || command == "?")
        out << getHelpText();
    else if (command == "list" || command == "units")
        listUnits();
    else if (command == "clients")
        listClients();
    else if (command == "set" || command == "move")
        moveControl (arguments);
    else if (command == "disconnect" || command == "reconnect" || command == "remove" || command == "add")
        changeUnit (command, arguments);
    else if (command == "drop")
    {
        hub.dropAllConnections();
        out << "dropping all connections\n";
    }
    else
        out << "unknown command '" << command << "'; type 'help'\n";

    return true;
}

void HubConsole::listUnits()
{
    const auto units = hub.getUnits();

    if (units.empty())
        out << "no units\n";

    // The printed number is the index plus one, which is what resolveUnitName() maps back, so
    // numbers refer to the unit order at the moment of each command.
    for (size_t i = 0; i < units.size(); ++i)
    {
        const auto& unit = units[i];
        // An unplugged unit prints "unplugged" instead of its holder, even if a holder is still
        // recorded.
        const auto holder = unit.holder == 0
                                ? std::string ("free")
                                : "held by client " + std::to_string (unit.holder) + " '" + unit.holderName + "'";

        out << std::setw (3) << i + 1 << "  " << unit.name << "  " << (unit.connected ? holder : "unplugged")
            << "  meter " << unit.meterReading << "\n     controls";

        for (const auto value : unit.controls)
            out << ' ' << value;

        out << '\n';
    }
}

void HubConsole::listClients()
{
    const auto clients = hub.getClients();

    if (clients.empty())
        out << "no clients\n";

    for (const auto& client : clients)
        out << "client " << client.id << "  " << client.address << "  "
            << (client.registered ? "'" + client.name + "' id " + std::to_string (client.clientId) : "not registered")
            << "  " << (client.heldUnit.empty() ? "holds nothing" : "holds " + client.heldUnit) << "  "
            << client.framesReceived << " frames\n";
}

void HubConsole::moveControl (std::istream& arguments)
{
    std::string unit;
    int control = -1;
    long value = -1;

    // VALUE is read as a long and range-checked before the cast, so 70000 is refused instead of
    // wrapping to 4464; CONTROL is not range-checked here, and the simulator's result decides.
    if (!(arguments >> unit >> control >> value) || value < 0 || value > 0xFFFF)
    {
        out << "usage: set UNIT CONTROL VALUE (CONTROL 0 to 21, VALUE 0 to 65535)\n";
        return;
    }

    const auto name = resolveUnitName (unit);
    report (hub.moveControl (name, control, static_cast<uint16_t> (value)),
            "set control " + std::to_string (control) + " of " + name + " to " + std::to_string (value));
}

void HubConsole::changeUnit (const std::string& command, std::istream& arguments)
{
    std::string unit;

    if (!(arguments >> unit))
    {
        out << "usage: " << command << (command == "add" ? " NAME\n" : " UNIT\n");
        return;
    }

    // A new unit is added under the name exactly as typed, since it has no number yet; the other
    // commands resolve a number first.
    if (command == "add")
    {
        report (hub.addUnit (unit), "add " + unit);
        return;
    }

    const auto name = resolveUnitName (unit);

    if (command == "disconnect")
        report (hub.disconnectUnit (name), "unplug " + name);
    else if (command == "reconnect")
        report (hub.reconnectUnit (name), "plug in " + name);
    else
        report (hub.removeUnit (name), "remove " + name);
}

// An exact name match wins over a number, so a unit named "2" is chosen by "2" even if another
// unit is listed second.
std::string HubConsole::resolveUnitName (const std::string& nameOrNumber) const
{
    const auto units = hub.getUnits();

    for (const auto& unit : units)
        if (unit.name == nameOrNumber)
            return nameOrNumber;

    // atoi reads leading digits, so with units A and B, "2" and "2x" both give B; text with no
    // number, or a number out of range, comes back unchanged for the simulator to judge.
    const auto number = std::atoi (nameOrNumber.c_str());

    if (number >= 1 && static_cast<size_t> (number) <= units.size())
        return units[static_cast<size_t> (number - 1)].name;

    return nameOrNumber;
}

void HubConsole::report (bool done, const std::string& what)
{
    out << (done ? "done: " : "not possible: ") << what << '\n';
}
