/*
 * Runs a program as a child process whose standard input is a pipe held by this object, with both
 * standard output and standard error appended to a log file. The constructor builds the child's
 * file actions and a merged environment, then spawns it by searching PATH for the first argument.
 * A failed pipe or spawn leaves the pid at -1, so started() reports false and every later call
 * returns at once. isRunning and waitForExit reap the child through reap, whose exited flag
 * ensures it is waited on only once. The destructor closes the input, then escalates from waiting
 * to SIGTERM to SIGKILL.
 */
#include "SpawnedProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The parent's own environment, the base that the given variables are merged into.
extern char** environ;

SpawnedProcess::SpawnedProcess (const std::vector<std::string>& arguments,
                                const std::map<std::string, std::string>& environment, const std::string& logFile)
{
    int pipeFds[2];
    if (pipe (pipeFds) != 0)
        return;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child reads the pipe; closing the write end in the child as well means the parent's
    // closeInput is the only thing that can end its input.
    posix_spawn_file_actions_adddup2 (&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose (&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Applied after the open, so standard error goes to the same log file.
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable (*entry);
        // An inherited variable is dropped when the given map names it, so HOME=/a with {HOME: /b}
        // passes only HOME=/b.
        if (environment.count (variable.substr (0, variable.find ('='))) == 0)
            variables.push_back (variable);
    }
    for (const auto& [name, value] : environment)
        variables.push_back (name + "=" + value);

    // These pointers point into arguments and variables, which stay alive until after posix_spawnp
    // returns.
    std::vector<char*> argv, envp;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);
    for (const auto& variable : variables)
        envp.push_back (const_cast<char*> (variable.c_str()));
    envp.push_back (nullptr);

    if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;

    posix_spawn_file_actions_destroy (&actions);
    close (pipeFds[0]);
    inputFd = pipeFds[1];
}

SpawnedProcess::~SpawnedProcess()
{
    closeInput();

    // Closing input comes first, so a program that quits on end of input gets three seconds to do
    // so before it is signalled.
    if (!started() || waitForExit (std::chrono::seconds (3)))
        return;

    kill (pid, SIGTERM);
    if (!waitForExit (std::chrono::seconds (3)))
    {
        kill (pid, SIGKILL);
        // Options 0 block until the killed child is reaped.
        reap (0);
    }
}

void SpawnedProcess::closeInput()
{
    if (inputFd >= 0)
        close (inputFd);
    inputFd = -1;
}

void SpawnedProcess::reap (int options)
{
    int status = 0;
    // Without the exited guard, a second waitpid would ask about a pid that has already been
    // reaped.
    if (!exited && waitpid (pid, &status, options) == pid)
    {
        exited = true;
        // A child ended by a signal, not by exit, reports -1.
        exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }
}

bool SpawnedProcess::isRunning()
{
    if (!started())
        return false;

    reap (WNOHANG);
    return !exited;
}

bool SpawnedProcess::waitForExit (std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;

    // Polls every 10 ms; the deadline is only checked while the child still runs, so a child that
    // has already exited returns true even at timeout zero.
    while (isRunning())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    // A process that never started returns false, not true.
    return started();
}
