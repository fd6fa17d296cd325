/*
 * Serves a simulated hub from a forked child, which hands its bound port back through a pipe and
 * then sleeps until the destructor's SIGTERM; the parent only reads that port and later kills and
 * reaps the child.
 */
#include "ChildHub.h"

#include "kolvar-hub/HubSimulator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

ChildHub::ChildHub (int numUnits, double meterHz)
{
    int channel[2];

    if (pipe (channel) != 0)
        return;

    child = fork();

    // The child never returns from here: serveAndExit ends with _exit.
    if (child == 0)
        serveAndExit (channel[1], numUnits, meterHz);

    close (channel[1]);

    // Blocks until the child has bound and written its port; if the child fails, the read comes up
    // short and the port stays 0.
    if (read (channel[0], &port, sizeof (port)) != sizeof (port))
        port = 0;

    close (channel[0]);
}

ChildHub::~ChildHub()
{
    if (child > 0)
    {
        kill (child, SIGTERM);
        waitpid (child, nullptr, 0);
    }
}

void ChildHub::serveAndExit (int channel, int numUnits, double meterHz)
{
    HubSimulator hub (HubSimulator::onFreePort (numUnits, meterHz));
    hub.start();
    const int boundPort = hub.getPort();

    if (write (channel, &boundPort, sizeof (boundPort)) != sizeof (boundPort))
        _exit (1);

    pause();
    _exit (0);
}
