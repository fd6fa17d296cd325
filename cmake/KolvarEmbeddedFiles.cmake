# Files compiled into the product as read-only data, behind the interface of the framework's binary
# data (BinaryData.h: a pointer and a size per file, the lists of names, a lookup by name). The
# assembler copies each file's bytes in whole (.incbin): written out as C++ arrays, the ~15 MB of
# panel pictures took the compiler minutes in every build folder.
#   kolvar_add_embedded_files(target SOURCES file...)
# Files are named relative to the current source folder.

set(KOLVAR_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KolvarWriteEmbeddedFiles.cmake")

function(kolvar_add_embedded_files target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    list(TRANSFORM arg_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE paths)

    # The list goes to the script in a file: names may hold spaces.
    string(REPLACE ";" "\n" listing "${paths}")
    file(CONFIGURE OUTPUT "${out}/files.txt" CONTENT "${listing}\n")

    set(generated "${out}/BinaryData.h" "${out}/BinaryData.cpp" "${out}/BinaryData.S")
    add_custom_command(OUTPUT ${generated}
        COMMAND "${CMAKE_COMMAND}" "-DLIST=${out}/files.txt" "-DOUTPUT_DIR=${out}" -P "${KOLVAR_EMBED_SCRIPT}"
        DEPENDS ${paths} "${out}/files.txt" "${KOLVAR_EMBED_SCRIPT}"
        COMMENT "Embedding ${target}"
        VERBATIM)

    add_library(${target} STATIC ${generated})
    target_include_directories(${target} PUBLIC "${out}")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
