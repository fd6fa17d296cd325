# How LV2 hosts see the parameters and programs.
#
# The product identifies its parameters as "0" … "21": the state tree, presets, hub
# control numbers and AAX all rely on those identifiers. JUCE's LV2 wrapper derives a
# parameter's URI from its identifier and turns a leading digit into "_", so "0" … "9"
# would share one URI and "10"/"20" and "11"/"21" collide. Hosts would then see about ten
# parameters and automate the wrong ones. The wrapper forms every parameter URI in one
# place, ParameterStorage::getIri, which both the Turtle generator and the run-time URID
# map use; here it prefixes the identifier with "param_" and pads it to two digits, giving
# "plug:param_00" … "plug:param_21". Hosts that list parameters by URI (JUCE-based ones do)
# then list them in index order.
#
# The processor has one program without a name, which the wrapper would publish as a
# nameless preset that does nothing when loaded. Programs without a name are left out of
# the manifest.
#
# The LV2 wrapper is built from a copy of JUCE's source with these two changes; nothing
# else in the wrapper changes, and the identifiers seen by the rest of the product stay
# "0" … "21".

# Replaces one exact piece of the wrapper's source, failing when JUCE no longer has it.
function(kolvar_replace_in_lv2_wrapper source_var original replacement)
    string(FIND "${${source_var}}" "${original}" position)
    if(position EQUAL -1)
        message(FATAL_ERROR "The LV2 wrapper no longer contains the code that "
                            "cmake/KolvarLv2ParameterUris.cmake adapts:\n${original}")
    endif()

    string(REPLACE "${original}" "${replacement}" patched "${${source_var}}")
    set(${source_var} "${patched}" PARENT_SCOPE)
endfunction()

function(kolvar_adapt_lv2_wrapper)
    if(NOT TARGET juce_audio_plugin_client_LV2)
        return()
    endif()

    set(wrapper_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(original "${wrapper_dir}/LV2/juce_LV2_Client.cpp")
    set(patched_dir "${CMAKE_BINARY_DIR}/kolvar_lv2_wrapper")
    set(patched "${patched_dir}/juce_LV2_Client_Kolvar.cpp")

    file(READ "${original}" source)

    kolvar_replace_in_lv2_wrapper(source
        "URL::addEscapeChars (LegacyAudioParameter::getParamID (&param, false), true)"
        "URL::addEscapeChars (\"param_\" + LegacyAudioParameter::getParamID (&param, false).paddedLeft ('0', 2), true)")

    kolvar_replace_in_lv2_wrapper(source
        "for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)\n        {\n"
        "for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)\n        {\n            if (proc.getProgramName (i).isEmpty())\n                continue;\n\n")

    file(MAKE_DIRECTORY "${patched_dir}")
    file(WRITE "${patched}.tmp" "${source}")
    configure_file("${patched}.tmp" "${patched}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    get_target_property(sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE ".*/juce_audio_plugin_client_LV2\\.cpp$" "${patched}")
    set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
