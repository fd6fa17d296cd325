#pragma once

#include "hub/ICommand.h"

#include <string>
#include <vector>

/** One line per decoded command, e.g. "CTRL 7=3" or "AHWL 'Kolvar-001' 255", so that tests
    compare and print batches readably. */
std::string describeCommand (const ICommand& command);
std::vector<std::string> describeCommands (const CommandBatch& commands);
