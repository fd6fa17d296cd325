#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

/** A program run by a test: its standard input is a pipe the test can close, its output goes
    to a log file, and it is ended when the object goes. */
class SpawnedProcess
{
public:
    SpawnedProcess (const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                    const std::string& logFile);
    ~SpawnedProcess();

    bool started() const noexcept { return pid > 0; }
    bool isRunning();

    /** Closes the program's standard input, which asks console programs to quit. */
    void closeInput();

    /** Waits for the program to end; true when it did, with its exit status in exitStatus. */
    bool waitForExit (std::chrono::milliseconds timeout);

    int getExitStatus() const noexcept { return exitStatus; }

private:
    void reap (int options);

    pid_t pid = -1;
    int inputFd = -1;
    bool exited = false;
    int exitStatus = -1;
};
