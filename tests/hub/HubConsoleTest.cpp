/*
 * Drives the hub's text console and the built hub program. Each console line runs against a live
 * simulator, and the output is searched for a phrase. Meanwhile a registered client holding a unit
 * checks that the commands reach it the way the hardware's own messages would. The command-line
 * parser is then checked on valid and invalid option sets.
 */
#include "SimTestClient.h"

#include "kolvar-hub/HubCommandLine.h"
#include "kolvar-hub/HubConsole.h"
#include "kolvar-hub/HubSimulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using namespace std::chrono_literals;

TEST (HubConsole, CommandsActOnTheUnitsAsTheHardwareWould)
{
    HubSimulator hub (HubSimulator::onFreePort (2));
    hub.start();
    std::ostringstream output;
    HubConsole console (hub, output);

    // An instance holding the first unit sees what the commands do.
    SimTestClient holder (hub.getPort());
    ASSERT_TRUE (holder.registerAs ("holder"));
    holder.sendClaim ("Kolvar-001");
    ASSERT_TRUE (holder.waitFor ("HATG 'Kolvar-001' 1", 2s));

    struct Step
    {
        const char* line;
        const char* printed;
    };

    // A unit can be named by its number in the list or by its name. Control 22 is refused, and a
    // second reconnect of a plugged-in unit is not possible. The first list shows control 3 at 1
    // from the second step, and after unit 2 is removed the added unit takes number 2.
    const Step steps[] = {
        { "set 2 21 200", "done: set control 21 of Kolvar-002 to 200" },
        { "set Kolvar-001 3 1", "done: set control 3 of Kolvar-001 to 1" },
        { "set Kolvar-001 22 1", "not possible: set control 22 of Kolvar-001 to 1" },
        { "set 1 three 1", "usage: set UNIT CONTROL VALUE" },
        { "disconnect 1", "done: unplug Kolvar-001" },
        { "list", "  1  Kolvar-001  unplugged  meter 0\n     controls 0 0 0 1 0" },
        { "reconnect Kolvar-001", "done: plug in Kolvar-001" },
        { "reconnect Kolvar-001", "not possible: plug in Kolvar-001" },
        { "add Studio-A01", "done: add Studio-A01" },
        { "remove 2", "done: remove Kolvar-002" },
        { "list", "  2  Studio-A01  free" },
        { "clients", "client 1  127.0.0.1" },
        { "help", "move a control on a unit" },
        { "frobnicate", "unknown command 'frobnicate'" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.line);
        // Clearing the stream means each phrase can only come from its own step.
        output.str ({});
        EXPECT_TRUE (console.execute (step.line));
        EXPECT_NE (output.str().find (step.printed), std::string::npos) << output.str();
    }

    // The holder sees the control set on its unit, the unplug with flag 0, the plug-in, the added
    // unit, and the removed unit listed as 255.
    EXPECT_TRUE (holder.waitFor ("CTRL 3=1", 2s));
    EXPECT_TRUE (holder.waitFor ("CTHL 'Kolvar-001' 0", 2s));
    EXPECT_TRUE (holder.waitFor ("AHWL 'Kolvar-001' 1", 2s));
    EXPECT_TRUE (holder.waitFor ("AHWL 'Studio-A01' 1", 2s));
    EXPECT_TRUE (holder.waitFor ("AHWL 'Kolvar-002' 255", 2s));
    // An empty line is accepted, and quit is the only line here for which execute returns false.
    EXPECT_TRUE (console.execute (""));
    EXPECT_FALSE (console.execute ("quit"));
}

TEST (HubConsole, TheProgramServesItsDefaultUnitsAndTakesCommandsFromItsInput)
{
    // Port 0 lets the system pick a free port. The piped input ends with quit, so the program
    // exits by itself and pclose returns its exit status.
    const std::string command = "printf 'list\\nquit\\n' | '" KOLVAR_HUB_PROGRAM "' --port 0";
    auto* program = popen (command.c_str(), "r");
    ASSERT_NE (program, nullptr);

    std::string output;
    char buffer[256];

    while (fgets (buffer, sizeof (buffer), program) != nullptr)
        output += buffer;

    EXPECT_EQ (pclose (program), 0) << output;
    EXPECT_NE (output.find ("kolvar-hub listening on 127.0.0.1 port "), std::string::npos) << output;
    EXPECT_NE (output.find ("  1  Kolvar-001  free"), std::string::npos) << output;
    EXPECT_NE (output.find ("  2  Kolvar-002  free"), std::string::npos) << output;
    // With no options the program serves exactly two units.
    EXPECT_EQ (output.find ("  3  "), std::string::npos) << output;
    EXPECT_NE (output.find ("kolvar-hub stopped"), std::string::npos) << output;
}

TEST (HubCommandLine, OptionsAndTheirChecks)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::vector<std::string> units;
        int port;
        bool valid;
    };

    // The default port is 33017 with two units, and --units N adds generated names after any given
    // with --unit. Values out of range, non-numeric values, negative counts, a 65-character name,
    // a missing value and unknown options each produce an error.
    const Case cases[] = {
        { {}, { "Kolvar-001", "Kolvar-002" }, 33017, true },
        { { "--units", "3", "--trace" }, { "Kolvar-001", "Kolvar-002", "Kolvar-003" }, 33017, true },
        { { "--unit", "Studio-A01", "--unit", "Studio-B02" }, { "Studio-A01", "Studio-B02" }, 33017, true },
        { { "--unit", "Studio-A01", "--units", "1" }, { "Studio-A01", "Kolvar-001" }, 33017, true },
        { { "--units", "0", "--port", "0" }, {}, 0, true },
        { { "--port", "65536" }, {}, 0, false },
        { { "--port", "1.5" }, {}, 0, false },
        { { "--units", "-1" }, {}, 0, false },
        { { "--meter-hz", "fast" }, {}, 0, false },
        { { "--keep-units", "-5" }, {}, 0, false },
        { { "--unit", std::string (65, 'u') }, {}, 0, false },
        { { "--bind" }, {}, 0, false },
        { { "--frobnicate" }, {}, 0, false },
    };

    for (const auto& c : cases)
    {
        const auto commandLine = HubCommandLine::parse (c.arguments);
        SCOPED_TRACE (c.arguments.empty() ? "no arguments" : c.arguments.front());
        // An empty error string is how parse reports success.
        EXPECT_EQ (commandLine.error.empty(), c.valid) << commandLine.error;

        if (c.valid)
        {
            EXPECT_EQ (commandLine.hub.unitNames, c.units);
            EXPECT_EQ (commandLine.hub.port, c.port);
        }
    }

    const auto service = HubCommandLine::parse ({ "--bind", "0.0.0.0", "--meter-hz", "12.5", "--keep-units", "20000",
                                                  "--no-console", "--exit-on-eof", "--trace" });
    EXPECT_EQ (service.hub.bindAddress, "0.0.0.0");
    // --keep-units is given in milliseconds, so 20000 becomes 20 seconds.
    EXPECT_EQ (service.hub.keepUnitsOfGoneClients, std::chrono::seconds (20));
    EXPECT_DOUBLE_EQ (service.hub.meterHz, 12.5);
    EXPECT_FALSE (service.console);
    EXPECT_TRUE (service.exitOnEof);
    EXPECT_TRUE (service.trace);
}
