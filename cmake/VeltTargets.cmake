# Helpers for the project's own libraries: one static library per subsystem
# folder, its sources found by globbing so that a new file needs no list edit.

set(VELT_WARNINGS -Wall -Wextra -Wno-unused-parameter)

function(velt_add_subsystem target)
    cmake_parse_arguments(ARG "" "" "LINK;DIRS" ${ARGN})
    set(dirs ${ARG_DIRS})
    if(NOT dirs)
        set(dirs ".")
    endif()
    set(sources)
    foreach(dir IN LISTS dirs)
        file(GLOB dir_sources CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
        list(APPEND sources ${dir_sources})
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_LINK})
    target_compile_options(${target} PRIVATE ${VELT_WARNINGS})
endfunction()

# A GoogleTest executable from every *.cpp of one tests/ folder. GUI marks tests that
# open windows: they share one virtual display, whose keyboard focus only one process
# can hold, so ctest runs them one at a time (beside all other tests).
function(velt_add_test_folder target)
    cmake_parse_arguments(ARG "GUI" "" "LINK" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} velt_test_support GTest::gtest GTest::gtest_main)
    target_compile_options(${target} PRIVATE ${VELT_WARNINGS})
    set(gui_properties)
    if(ARG_GUI)
        set(gui_properties RESOURCE_LOCK velt_display_focus)
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "VELT_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data" ${gui_properties})
endfunction()
