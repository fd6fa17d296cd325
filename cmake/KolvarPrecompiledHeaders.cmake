# Precompiled framework headers. Nearly every file of ours includes the framework's module headers,
# which take the compiler far longer to read than the file itself takes to compile: each target that
# compiles many such files reads them once, into a precompiled header, and the test programs share
# the one of the test support library.

set(KOLVAR_FRAMEWORK_HEADERS <juce_audio_processors/juce_audio_processors.h>)

# The framework's own module sources set up its headers themselves, before including them.
function(kolvar_compile_framework_sources_as_they_are)
    file(GLOB kolvar_framework_sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*/*.cpp")
    set_source_files_properties(${kolvar_framework_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

#   kolvar_precompile_framework_headers(target [more headers...])
function(kolvar_precompile_framework_headers target)
    target_precompile_headers(${target} PRIVATE ${KOLVAR_FRAMEWORK_HEADERS} ${ARGN})
endfunction()
