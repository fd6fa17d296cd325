#pragma once

#include "hub/HubProtocol.h"

#include <sys/types.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** The kolvar-hub program run as a child process, driven through its console, and killed as a
    crash or a pulled plug would end it. */
class HubProcess
{
public:
    struct Unit
    {
        std::string name;
        bool held = false;
        std::array<uint16_t, HubProtocol::numControls> controls {};
    };

    HubProcess (std::string programPath, int port, int numUnits);
    ~HubProcess();

    /** Starts the program; false when it could not be started or did not start listening. */
    bool start();
    /** Kills the program with SIGKILL. Returns false when it had ended before, on its own. */
    bool kill();
    bool isRunning() const noexcept { return child > 0; }
    int getPort() const noexcept { return port; }

    /** Moves a control on a unit, as a person at the hardware would. */
    void moveControl (int unitNumber, int controlId, int value);
    /** The units as the console lists them; empty when the listing did not come. */
    std::vector<Unit> listUnits();

private:
    void readOutput (int descriptor);
    std::vector<Unit> parseUnits() const; // with lock held
    void send (const std::string& line);

    const std::string programPath;
    const int port;
    const int numUnits;

    pid_t child = -1;
    int input = -1;
    std::thread reader;

    std::mutex lock;
    std::condition_variable received;
    std::deque<std::string> lines;
};
