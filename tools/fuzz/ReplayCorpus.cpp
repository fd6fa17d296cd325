// Runs the fuzz target it is linked with over every file of the folders given, without libFuzzer,
// so that any compiler can check the corpus. Exits non-zero when the folders hold no input.

#include "FuzzTarget.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

int main (int argc, char** argv)
{
    size_t replayed = 0;

    for (int i = 1; i < argc; ++i)
    {
        for (const auto& entry : std::filesystem::directory_iterator (argv[i]))
        {
            if (!entry.is_regular_file())
                continue;

            std::ifstream file (entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (file)),
                                              std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput (bytes.data(), bytes.size());
            ++replayed;
        }
    }

    std::printf ("%s: replayed %zu inputs\n", std::filesystem::path (argv[0]).filename().c_str(), replayed);
    return replayed > 0 ? 0 : 1;
}
