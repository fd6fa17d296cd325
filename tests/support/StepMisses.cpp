/*
 * Records a step as missed only when the value read back differs from the step written. Misses are
 * counted under a key made of the place and the writing, and text is kept for at most the first
 * eight. describe prints the counts in key order, then the examples.
 */
#include "support/StepMisses.h"

#include "plugin/KolvarParameterTable.h"

#include <sstream>

void StepMisses::check (const std::string& where, const HostWriting& writing, int index, int step, int read)
{
    if (read == step)
        return;

    // Keyed by place and writing, so describe gives one line per combination however many steps
    // miss there.
    ++counts[where + ", written " + writing.describe()];

    if (examples.size() < 8)
    {
        // The index must be valid in the table, which supplies the name and the maximum the
        // writing converts the step with.
        const auto& entry = KolvarParameterTable::entries[(size_t) index];
        std::ostringstream example;
        example << entry.name << " step " << step << " written " << writing.describe() << " ("
                << writing.write (step, entry.maximum) << ") reads " << read << " in the " << where;
        examples.push_back (example.str());
    }
}

std::string StepMisses::describe() const
{
    std::ostringstream text;

    for (const auto& [what, count] : counts)
        text << count << " steps miss in the " << what << "\n";

    for (const auto& example : examples)
        text << "  " << example << "\n";

    return text.str();
}
