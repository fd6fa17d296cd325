#pragma once

#include <string>
#include <vector>

// The seeds of a randomized check, and what a failing one prints.

/** The seeds given in the environment variable, separated by commas, or else the fixed ones. */
std::vector<unsigned> getSeeds (const char* variable, const std::vector<unsigned>& fixed);

/** The seed, how to run it again, and the events it made happen, one per line. */
std::string describeRun (unsigned seed, const char* variable, const std::vector<std::string>& events);
