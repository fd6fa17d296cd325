/*
 * Runs the hub program as a child with --port and --units and drives it over pipes: commands go to
 * its standard input, and a reader thread splits its standard output into lines kept under the
 * lock and announced through received. start launches it and waits for its listening line;
 * moveControl and listUnits send text commands, listUnits waiting for a full reply; kill, also run
 * by the destructor, ends the child, closes its input and joins the reader.
 */
#include "HubProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

using namespace std::chrono_literals;

HubProcess::HubProcess (std::string programPathToUse, int portToUse, int numUnitsToUse)
    : programPath (std::move (programPathToUse)),
      port (portToUse),
      numUnits (numUnitsToUse)
{
}

HubProcess::~HubProcess() { kill(); }

bool HubProcess::start()
{
    int toChild[2], fromChild[2];

    if (pipe (toChild) != 0 || pipe (fromChild) != 0)
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The pipe ends become the child's standard input and output; the parent's ends are closed in
    // the child so that its standard input sees end of file once the parent closes input.
    posix_spawn_file_actions_adddup2 (&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, toChild[1]);
    posix_spawn_file_actions_addclose (&actions, fromChild[0]);

    const auto portText = std::to_string (port), unitsText = std::to_string (numUnits);
    std::vector<char*> arguments { const_cast<char*> (programPath.c_str()), const_cast<char*> ("--port"),
                                   const_cast<char*> (portText.c_str()),    const_cast<char*> ("--units"),
                                   const_cast<char*> (unitsText.c_str()),   nullptr };
    const auto result = posix_spawn (&child, programPath.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // Closing the child's ends here lets the reader see end of file when the child exits.
    close (toChild[0]);
    close (fromChild[1]);

    if (result != 0)
    {
        child = -1;
        close (toChild[1]);
        close (fromChild[0]);
        return false;
    }

    input = toChild[1];
    {
        const std::lock_guard<std::mutex> guard (lock);
        lines.clear();
    }
    reader = std::thread ([this, output = fromChild[0]] { readOutput (output); });

    std::unique_lock<std::mutex> guard (lock);
    // False when no line holds "listening on" within 5 s; the child and reader are still running
    // then and are ended only by kill.
    return received.wait_for (guard, 5s,
                              [this]
                              {
                                  for (const auto& line : lines)
                                      if (line.find ("listening on") != std::string::npos)
                                          return true;

                                  return false;
                              });
}

bool HubProcess::kill()
{
    if (child <= 0)
        return true;

    int status = 0;
    // With WNOHANG this reaps a child that has already exited without blocking; kill returns true
    // only when it had to end the child itself, and also when there was none.
    const bool endedBefore = waitpid (child, &status, WNOHANG) == child;

    if (!endedBefore)
    {
        ::kill (child, SIGKILL);
        waitpid (child, &status, 0);
    }

    child = -1;
    // Closing input, then joining the reader, which returns once the dead child's output reaches
    // end of file.
    close (input);
    input = -1;
    reader.join();
    return !endedBefore;
}

void HubProcess::moveControl (int unitNumber, int controlId, int value)
{
    send ("set " + std::to_string (unitNumber) + " " + std::to_string (controlId) + " " + std::to_string (value));
}

std::vector<HubProcess::Unit> HubProcess::listUnits()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Cleared before sending, though lines of earlier commands can still arrive after this.
        lines.clear();
    }

    send ("list");
    std::unique_lock<std::mutex> guard (lock);
    std::vector<Unit> units;
    // Each notification re-parses every collected line; the result counts only with exactly
    // numUnits units, otherwise an empty list after 2 s.
    received.wait_for (guard, 2s,
                       [&]
                       {
                           units = parseUnits();
                           return units.size() == size_t (numUnits);
                       });
    return units.size() == size_t (numUnits) ? units : std::vector<Unit>();
}

std::vector<HubProcess::Unit> HubProcess::parseUnits() const
{
    // Each unit takes two lines: its number, name and holder, then its control values. Lines
    // of earlier commands may come first.
    std::vector<Unit> units;

    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        // A unit is a line with " Kolvar-" followed by a line with "controls"; other lines are
        // skipped.
        if (lines[i].find (" Kolvar-") == std::string::npos || lines[i + 1].find ("controls") == std::string::npos)
            continue;

        std::istringstream head (lines[i]), values (lines[i + 1]);
        Unit unit;
        std::string number, word;
        // The first word, the unit's number, is discarded; the second is its name.
        head >> number >> unit.name;
        unit.held = lines[i].find ("held by") != std::string::npos;
        // Skips the line's first word before the values.
        values >> word;

        for (auto& value : unit.controls)
            values >> value;

        units.push_back (unit);
    }

    return units;
}

void HubProcess::readOutput (int descriptor)
{
    std::string pending;
    char buffer[4096];

    for (;;)
    {
        const auto size = read (descriptor, buffer, sizeof (buffer));

        if (size <= 0)
            break;

        // pending carries a partial line over to the next read.
        pending.append (buffer, size_t (size));
        const std::lock_guard<std::mutex> guard (lock);

        for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
        {
            lines.push_back (pending.substr (0, end));
            pending.erase (0, end + 1);
        }

        // Woken after every read, even one that completed no line, so waiters re-check their
        // predicate.
        received.notify_all();
    }

    close (descriptor);
}

void HubProcess::send (const std::string& line)
{
    if (input < 0)
        return;

    const auto text = line + "\n";

    // Errors are not reported; a vanished hub shows up as missing replies.
    if (write (input, text.data(), text.size()) != ssize_t (text.size()))
        return; // the hub has gone; the caller finds out from what follows
}
