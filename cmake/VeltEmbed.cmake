# velt_embed(<target> NAMESPACE <ns> FILES <file>...)
# Compiles each file into <target> as a byte array. For a file "name.ext" the
# generated header "<ns>.h" declares
#     namespace <ns> { extern const char name_ext[]; extern const int name_extSize; }
# The array ends with an extra zero byte so text resources can be read as C strings.
# With INDEX the header also declares a table of every file by its name,
#     struct Entry { const char* name; const char* data; int size; };
#     extern const Entry entries[]; extern const int numEntries;
# for resources that are looked up by file name.

set(VELT_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/VeltEmbedFile.cmake")

function(velt_embed target)
    cmake_parse_arguments(ARG "INDEX" "NAMESPACE" "FILES" ${ARGN})
    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded/${ARG_NAMESPACE}")
    set(header "${out_dir}/${ARG_NAMESPACE}.h")
    set(header_text "#pragma once\n\nnamespace ${ARG_NAMESPACE}\n{\n")
    set(sources)
    set(index_rows "")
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
        string(APPEND index_rows "        { \"${name}\", ${symbol}, ${symbol}Size },\n")
    endforeach()
    file(MAKE_DIRECTORY "${out_dir}")
    if(ARG_INDEX)
        string(APPEND header_text "\n    struct Entry { const char* name; const char* data; int size; };\n"
                                  "    extern const Entry entries[];\n    extern const int numEntries;\n")
        set(index_cpp "${out_dir}/${ARG_NAMESPACE}Index.cpp")
        list(LENGTH ARG_FILES count)
        if(count EQUAL 0)
            set(index_rows "        { nullptr, nullptr, 0 },\n")
        endif()
        file(CONFIGURE OUTPUT "${index_cpp}" CONTENT
            "#include \"${ARG_NAMESPACE}.h\"\n\nnamespace ${ARG_NAMESPACE}\n{\n    const Entry entries[] = {\n${index_rows}    };\n    const int numEntries = ${count};\n}\n")
        list(APPEND sources "${index_cpp}")
    endif()
    string(APPEND header_text "}\n")
    file(CONFIGURE OUTPUT "${header}" CONTENT "${header_text}")
    target_sources(${target} PRIVATE ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/embedded")
endfunction()
