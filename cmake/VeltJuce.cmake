# JUCE's modules, each compiled once into its own static library and shared by
# every target of the project. JUCE's own module targets add the module sources
# to each consumer; these wrappers keep one copy per build instead.

if(NOT TARGET juce::juce_core)
    find_package(JUCE CONFIG REQUIRED)
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(VELT_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(VELT_ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(VELT_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(VELT_JACK REQUIRED IMPORTED_TARGET jack)
# Debian's JUCE decodes images with the system libpng and libjpeg.
pkg_check_modules(VELT_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg)
find_package(ZLIB REQUIRED)

get_target_property(velt_juce_core_includes juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
list(GET velt_juce_core_includes 0 VELT_JUCE_MODULES_DIR)

set(velt_juce_modules
    juce_core juce_audio_basics juce_events juce_data_structures juce_graphics
    juce_gui_basics juce_gui_extra juce_audio_devices juce_audio_formats
    juce_audio_processors juce_audio_utils juce_cryptography)

add_library(velt_juce_config INTERFACE)
target_include_directories(velt_juce_config SYSTEM INTERFACE "${VELT_JUCE_MODULES_DIR}")
target_compile_features(velt_juce_config INTERFACE cxx_std_17)
target_compile_definitions(velt_juce_config INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    LINUX=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>
    JUCE_STANDALONE_APPLICATION=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_DARK_SPLASH_SCREEN=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
foreach(module IN LISTS velt_juce_modules)
    target_compile_definitions(velt_juce_config INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

function(velt_add_juce_module module)
    set(target velt_${module})
    add_library(${target} STATIC "${VELT_JUCE_MODULES_DIR}/${module}/${module}.cpp")
    target_link_libraries(${target} PUBLIC velt_juce_config ${ARGN})
    # JUCE's own sources are not ours to warn about.
    target_compile_options(${target} PRIVATE -w)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

velt_add_juce_module(juce_core PkgConfig::VELT_CURL ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS} rt)
velt_add_juce_module(juce_audio_basics velt_juce_core)
velt_add_juce_module(juce_events velt_juce_core)
velt_add_juce_module(juce_cryptography velt_juce_core)
velt_add_juce_module(juce_data_structures velt_juce_events)
velt_add_juce_module(juce_graphics velt_juce_events PkgConfig::VELT_FREETYPE PkgConfig::VELT_IMAGE_LIBS)
velt_add_juce_module(juce_gui_basics velt_juce_graphics velt_juce_data_structures)
velt_add_juce_module(juce_gui_extra velt_juce_gui_basics)
# With juce_gui_extra available, juce_gui_basics calls its XEmbed handler: the two
# libraries depend on each other, and CMake repeats such a cycle on the link line.
target_link_libraries(velt_juce_gui_basics PUBLIC velt_juce_gui_extra)
velt_add_juce_module(juce_audio_formats velt_juce_audio_basics)
velt_add_juce_module(juce_audio_devices velt_juce_audio_basics velt_juce_events PkgConfig::VELT_ALSA)
target_include_directories(velt_juce_audio_devices PRIVATE ${VELT_JACK_INCLUDE_DIRS})
target_compile_definitions(velt_juce_audio_devices PRIVATE JUCE_JACK_CLIENT_NAME="VELT3")
velt_add_juce_module(juce_audio_processors velt_juce_gui_extra velt_juce_audio_basics)
velt_add_juce_module(juce_audio_utils velt_juce_audio_processors velt_juce_audio_formats velt_juce_audio_devices)
