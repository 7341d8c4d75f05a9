# Fails when the project's libraries link in a circle, or when the processor (or anything
# it links) links the editor. Run in script mode on the graph that VeltLinkGraph.cmake wrote:
#   cmake -DGRAPH=<build>/link-graph.txt -P cmake/CheckLinkDirection.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT EXISTS "${GRAPH}")
    message(FATAL_ERROR "no link graph at '${GRAPH}'")
endif()

file(STRINGS "${GRAPH}" lines)
set(libraries "")
foreach(line IN LISTS lines)
    string(REPLACE ":" ";" parts "${line}")
    list(GET parts 0 library)
    list(LENGTH parts count)
    set(deps "")
    if(count GREATER 1)
        list(GET parts 1 deps)
        string(REPLACE "," ";" deps "${deps}")
    endif()
    list(APPEND libraries ${library})
    set(links_${library} ${deps})
endforeach()

# Every library each one reaches through its links, breadth first.
function(reach start out)
    set(seen "")
    set(queue ${links_${start}})
    while(queue)
        list(POP_FRONT queue next)
        if(NOT next IN_LIST seen)
            list(APPEND seen ${next})
            list(APPEND queue ${links_${next}})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

set(failures "")
foreach(library IN LISTS libraries)
    reach(${library} reached)
    if(library IN_LIST reached)
        string(APPEND failures "  ${library} links itself through a circle\n")
    endif()
endforeach()

if(NOT "velt_processor" IN_LIST libraries OR NOT "velt_editor" IN_LIST libraries)
    message(FATAL_ERROR "the graph lacks velt_processor or velt_editor")
endif()

reach(velt_processor below_processor)
if("velt_editor" IN_LIST below_processor)
    string(APPEND failures "  velt_processor links velt_editor (through: ${below_processor})\n")
endif()

if(failures)
    message(FATAL_ERROR "libraries link against the layering:\n${failures}")
endif()

list(LENGTH libraries count)
message(STATUS "link direction: ${count} libraries, no circle, the processor below the editor")
