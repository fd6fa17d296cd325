# Unique LV2 parameter URIs.
#
# The product identifies its parameters as "0" … "21": the state tree, presets, hub
# control numbers and AAX all rely on those identifiers. JUCE's LV2 wrapper derives a
# parameter's URI from its identifier and turns a leading digit into "_", so "0" … "9"
# share one URI and "10"/"20" and "11"/"21" collide. Hosts then see about ten
# parameters and automate the wrong ones.
#
# The wrapper forms every parameter URI in one place, ParameterStorage::getIri, which
# both the Turtle generator and the run-time URID map use. This file builds the LV2
# wrapper from a copy of JUCE's source in which getIri prefixes the identifier with
# "param_", giving "plug:param_0" … "plug:param_21". Nothing else in the wrapper
# changes, and the identifiers seen by the rest of the product stay "0" … "21".

function(kolvar_use_unique_lv2_parameter_uris)
    if(NOT TARGET juce_audio_plugin_client_LV2)
        return()
    endif()

    set(wrapper_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(original "${wrapper_dir}/LV2/juce_LV2_Client.cpp")
    set(patched_dir "${CMAKE_BINARY_DIR}/kolvar_lv2_wrapper")
    set(patched "${patched_dir}/juce_LV2_Client_UniqueUris.cpp")

    file(READ "${original}" source)
    set(original_line
        "URL::addEscapeChars (LegacyAudioParameter::getParamID (&param, false), true)")
    set(replacement_line
        "URL::addEscapeChars (\"param_\" + LegacyAudioParameter::getParamID (&param, false), true)")

    string(FIND "${source}" "${original_line}" position)
    if(position EQUAL -1)
        message(FATAL_ERROR "The LV2 wrapper in ${original} no longer forms parameter URIs "
                            "the way cmake/KolvarLv2ParameterUris.cmake expects")
    endif()

    string(REPLACE "${original_line}" "${replacement_line}" source "${source}")
    file(MAKE_DIRECTORY "${patched_dir}")
    file(WRITE "${patched}.tmp" "${source}")
    configure_file("${patched}.tmp" "${patched}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    get_target_property(sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE ".*/juce_audio_plugin_client_LV2\\.cpp$" "${patched}")
    set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
