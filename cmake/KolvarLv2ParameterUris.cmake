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
# Hosts see the steps of every parameter, as VST3 hosts do. The stepped controls (integer
# parameters) list every step as a scale point of an enumeration, as the switches and the choice
# do, where the wrapper would leave them continuous and hosts would offer every value in between.
# Every parameter takes atom:Float values: a host hands the value it holds, often a normalised
# value written down with few digits and scaled to the range (29.99998 for Threshold's step 30),
# and the parameter takes the nearest step. Declared as atom:Int, hosts would cut such a value to
# an integer before the plug-in sees it (JUCE's host does: step 29). The scale points carry the
# values the parameter takes (0, 1, 2, … 255), where the wrapper writes them between 0 and 1
# while the parameter's range is 0 … 2: hosts would show "High" for "Low".
#
# The processor has one program, which stands for the instance's current values: published,
# it would be a preset that does nothing when loaded. Programs are left out of the manifest.
#
# The LV2 wrapper is built from a copy of JUCE's source with these changes; nothing else in
# the wrapper changes, and the identifiers seen by the rest of the product stay "0" … "21".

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
        "if (param.isDiscrete() && 2 <= numSteps && numSteps < stepLimit)"
        "if ((param.isDiscrete() || isInteger (param)) && 2 <= numSteps && numSteps < stepLimit)")

    kolvar_replace_in_lv2_wrapper(source
        "const auto JucePluginLV2UriProgram"
        "static bool isInteger (const AudioProcessorParameter& param) { return dynamic_cast<const AudioParameterInt*> (&param) != nullptr; }\n\nconst auto JucePluginLV2UriProgram")

    kolvar_replace_in_lv2_wrapper(source
        "\"\\t\\trdf:value \" << value << \" ;\\n\""
        "\"\\t\\trdf:value \" << (dynamic_cast<const RangedAudioParameter*> (&param) != nullptr ? dynamic_cast<const RangedAudioParameter*> (&param)->convertFrom0to1 (value) : value) << \" ;\\n\"")

    kolvar_replace_in_lv2_wrapper(source
        "for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)"
        "for (auto i = 0, end = 0; i < end; ++i)")

    file(MAKE_DIRECTORY "${patched_dir}")
    file(WRITE "${patched}.tmp" "${source}")
    configure_file("${patched}.tmp" "${patched}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    get_target_property(sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE ".*/juce_audio_plugin_client_LV2\\.cpp$" "${patched}")
    set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
