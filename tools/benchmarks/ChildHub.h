#pragma once

#include <sys/types.h>

/** A simulated hub, serving from a child process until this object goes, so that the CPU this
    process spends is the instances' alone. Create it while the process has no other thread: fork
    cannot copy a lock another thread holds.
*/
class ChildHub
{
public:
    /** The units are named by HubSimulator::makeUnitNames; each holder gets meter readings at the
        given rate (none at 0). */
    explicit ChildHub (int numUnits = 0, double meterHz = 0.0);
    ~ChildHub();

    /** The port the child listens on; 0 when it could not be started. */
    int getPort() const { return port; }

private:
    [[noreturn]] static void serveAndExit (int channel, int numUnits, double meterHz);

    pid_t child = -1;
    int port = 0;

    ChildHub (const ChildHub&) = delete;
    ChildHub& operator= (const ChildHub&) = delete;
};
