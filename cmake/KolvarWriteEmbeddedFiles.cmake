# Writes BinaryData.h, BinaryData.cpp and BinaryData.S for the files listed one per line in LIST,
# into OUTPUT_DIR (see KolvarEmbeddedFiles.cmake). A file's name in the code is the framework's:
# "-" left out, "." and " " as "_", and "_" before a leading digit ("led ON_75.png" is led_ON_75_png).
#   cmake -DLIST=files.txt -DOUTPUT_DIR=dir -P KolvarWriteEmbeddedFiles.cmake

file(STRINGS "${LIST}" files)

set(header "// Written by the build from the embedded files: edits are lost.\n\n#pragma once\n\nnamespace BinaryData\n{\n")
set(assembly "// Written by the build from the embedded files: edits are lost.\n\n    .section .rodata.kolvar_embedded,\"a\",@progbits\n")
set(externs "")
set(pointers "")
set(identifiers "")
set(filenames "")
set(entries "")
set(index 0)

foreach(path IN LISTS files)
    get_filename_component(name "${path}" NAME)
    string(REPLACE "-" "" identifier "${name}")
    string(REGEX REPLACE "[. ]" "_" identifier "${identifier}")
    if(identifier MATCHES "^[0-9]")
        set(identifier "_${identifier}")
    endif()
    file(SIZE "${path}" size)
    set(symbol "kolvar_embedded_${index}")
    string(REPLACE "\\" "\\\\" quoted "${path}")
    string(REPLACE "\"" "\\\"" quoted "${quoted}")

    string(APPEND header "    extern const char* ${identifier};\n    const int ${identifier}Size = ${size};\n\n")
    # A zero after each file, as the framework adds, so that text files can be read as strings.
    string(APPEND assembly "\n    .balign 16\n    .globl ${symbol}\n    .hidden ${symbol}\n${symbol}:\n"
                           "    .incbin \"${quoted}\"\n    .byte 0\n")
    string(APPEND externs "extern \"C\" __attribute__ ((visibility (\"hidden\"))) const char ${symbol}[];\n")
    string(APPEND pointers "const char* ${identifier} = ${symbol};\n")
    string(APPEND identifiers "    \"${identifier}\",\n")
    string(APPEND filenames "    \"${name}\",\n")
    string(APPEND entries "    { ${symbol}, ${size} },\n")
    math(EXPR index "${index} + 1")
endforeach()

string(APPEND header
    "    // Number of elements in the namedResourceList and originalFilenames arrays.\n"
    "    const int namedResourceListSize = ${index};\n\n"
    "    // The names of the files above, and their file names, in the same order.\n"
    "    extern const char* namedResourceList[];\n"
    "    extern const char* originalFilenames[];\n\n"
    "    // The bytes and size of the file of that name, or a null pointer and 0.\n"
    "    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);\n\n"
    "    // The file name of the file of that name, or a null pointer.\n"
    "    const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);\n"
    "} // namespace BinaryData\n")
string(APPEND assembly "\n    .section .note.GNU-stack,\"\",@progbits\n")

set(source "// Written by the build from the embedded files: edits are lost.

#include \"BinaryData.h\"

#include <cstring>

${externs}
namespace BinaryData
{
${pointers}
const char* namedResourceList[] = {
${identifiers}};

const char* originalFilenames[] = {
${filenames}};

namespace
{
struct Entry
{
    const char* data;
    int size;
};

const Entry entries[] = {
${entries}};

int indexOf (const char* resourceNameUTF8)
{
    if (resourceNameUTF8 != nullptr)
        for (int i = 0; i < namedResourceListSize; ++i)
            if (std::strcmp (namedResourceList[i], resourceNameUTF8) == 0)
                return i;

    return -1;
}
} // namespace

const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)
{
    const auto i = indexOf (resourceNameUTF8);
    dataSizeInBytes = i < 0 ? 0 : entries[i].size;
    return i < 0 ? nullptr : entries[i].data;
}

const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)
{
    const auto i = indexOf (resourceNameUTF8);
    return i < 0 ? nullptr : originalFilenames[i];
}
} // namespace BinaryData
")

# Written whenever a file changes: the assembly names the files, not their bytes, and must be
# assembled again.
file(WRITE "${OUTPUT_DIR}/BinaryData.h" "${header}")
file(WRITE "${OUTPUT_DIR}/BinaryData.cpp" "${source}")
file(WRITE "${OUTPUT_DIR}/BinaryData.S" "${assembly}")
