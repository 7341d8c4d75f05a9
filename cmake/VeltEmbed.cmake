# velt_embed(<target> NAMESPACE <ns> FILES <file>...)
# Compiles each file into <target> as a byte array. For a file "name.ext" the
# generated header "<ns>.h" declares
#     namespace <ns> { extern const char name_ext[]; extern const int name_extSize; }
# The array ends with an extra zero byte so text resources can be read as C strings.

set(VELT_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/VeltEmbedFile.cmake")

function(velt_embed target)
    cmake_parse_arguments(ARG "" "NAMESPACE" "FILES" ${ARGN})
    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded/${ARG_NAMESPACE}")
    set(header "${out_dir}/${ARG_NAMESPACE}.h")
    set(header_text "#pragma once\n\nnamespace ${ARG_NAMESPACE}\n{\n")
    set(sources)
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(abs "${file}" ABSOLUTE)
        get_filename_component(name "${file}" NAME)
        string(MAKE_C_IDENTIFIER "${name}" symbol)
        set(cpp "${out_dir}/${symbol}.cpp")
        add_custom_command(OUTPUT "${cpp}"
            COMMAND "${CMAKE_COMMAND}" -DINPUT=${abs} -DOUTPUT=${cpp}
                    -DNAMESPACE=${ARG_NAMESPACE} -DSYMBOL=${symbol} -P "${VELT_EMBED_SCRIPT}"
            DEPENDS "${abs}" "${VELT_EMBED_SCRIPT}"
            VERBATIM)
        list(APPEND sources "${cpp}")
        string(APPEND header_text "    extern const char ${symbol}[];\n    extern const int ${symbol}Size;\n")
    endforeach()
    string(APPEND header_text "}\n")
    file(MAKE_DIRECTORY "${out_dir}")
    file(CONFIGURE OUTPUT "${header}" CONTENT "${header_text}")
    target_sources(${target} PRIVATE ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/embedded")
endfunction()
