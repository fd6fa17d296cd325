#include "HubCommandLine.h"
#include "HubConsole.h"
#include "HubSimulator.h"

#include <csignal>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace
{
std::mutex outputLock;

void print (const std::string& text)
{
    const std::lock_guard<std::mutex> lock (outputLock);
    std::cout << text << std::endl;
}

void requestQuit() { kill (getpid(), SIGTERM); }

/** Reads commands until quit or the end of stdin. consoleLock is held while a command runs, so
    that main can take the hub away from under a console that is still waiting for input. */
void runConsole (HubSimulator& hub, std::mutex& consoleLock, bool exitOnEof)
{
    std::string line;

    while (std::getline (std::cin, line))
    {
        const std::lock_guard<std::mutex> lock (consoleLock);
        std::ostringstream output;
        const bool carryOn = HubConsole (hub, output).execute (line);

        if (!output.str().empty())
            print (output.str().substr (0, output.str().size() - 1));

        if (!carryOn)
        {
            requestQuit();
            return;
        }
    }

    if (exitOnEof)
        requestQuit();
    else
        print ("console input ended; the hub serves on until SIGINT or SIGTERM");
}

std::string describeUnits (const HubSimulator& hub)
{
    std::string names;

    for (const auto& unit : hub.getUnits())
        names += " " + unit.name;

    return names.empty() ? " none" : names;
}
} // namespace

int main (int argc, char** argv)
{
    const auto commandLine = HubCommandLine::parse ({ argv + 1, argv + argc });

    if (commandLine.showHelp)
    {
        std::cout << HubCommandLine::getUsage() << '\n' << HubConsole::getHelpText();
        return 0;
    }

    if (!commandLine.error.empty())
    {
        std::cerr << "kolvar-hub: " << commandLine.error << "\n\n" << HubCommandLine::getUsage();
        return 2;
    }

    // SIGINT and SIGTERM are taken by sigwait below; every thread started from here inherits the mask.
    sigset_t quitSignals;
    sigemptyset (&quitSignals);
    sigaddset (&quitSignals, SIGINT);
    sigaddset (&quitSignals, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &quitSignals, nullptr);

    // Started in the background of a shell, a read from the terminal fails instead of stopping the hub.
    std::signal (SIGTTIN, SIG_IGN);

    HubSimulator hub (commandLine.hub);

    if (commandLine.trace)
        hub.setTrace (print);

    try
    {
        hub.start();
    }
    catch (const Poco::Exception& e)
    {
        std::cerr << "kolvar-hub: cannot listen on " << commandLine.hub.bindAddress << " port " << commandLine.hub.port
                  << ": " << e.displayText() << '\n';
        return 1;
    }

    print ("kolvar-hub listening on " + commandLine.hub.bindAddress + " port " + std::to_string (hub.getPort()) +
           "; units:" + describeUnits (hub));

    std::mutex consoleLock;

    if (commandLine.console)
    {
        print ("type 'help' for commands");
        std::thread (runConsole, std::ref (hub), std::ref (consoleLock), commandLine.exitOnEof).detach();
    }

    int signal = 0;
    sigwait (&quitSignals, &signal);

    // Held until the process ends: a console still reading never touches the stopped hub.
    consoleLock.lock();
    hub.stop();
    print ("kolvar-hub stopped");
    return 0;
}
