#pragma once

#include "support/HostWriting.h"

#include <map>
#include <string>
#include <vector>

/** Steps written by a host that did not come back where they were read, counted by where and by
    how they were written, with the first few for a test's message. */
class StepMisses
{
public:
    void check (const std::string& where, const HostWriting& writing, int index, int step, int read);

    bool empty() const { return counts.empty(); }

    /** One line per place and writing with its count, then the examples. */
    std::string describe() const;

private:
    std::map<std::string, int> counts;
    std::vector<std::string> examples;
};
