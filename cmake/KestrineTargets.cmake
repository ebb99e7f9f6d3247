# One object library per source area. An area's sources are found by glob so that a new
# feature file needs no edit here; CONFIGURE_DEPENDS re-runs the glob on every build.
set(KS_AREAS "" CACHE INTERNAL "")

# With precompiled headers switched off (CMAKE_DISABLE_PRECOMPILE_HEADERS, which lets ccache
# share objects between several checkouts), the same header is still seen first by every
# source file, so both configurations compile the same code.
function(ks_include_first target scope header)
    if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
        target_compile_options(${target} ${scope} "SHELL:-include ${header}")
    endif()
endfunction()

# Unity builds: the sources of a target are compiled in batches of eight, each batch one
# translation unit, so the Qt and standard headers every file includes are parsed once a
# batch instead of once a file. On two cores this takes the cold build to about half its time.
# Functions and types private to a file (anonymous namespace, static) share a batch with
# those of seven others, so their names must differ within a target; helpers that several
# files need live in one header instead of a copy in each file. Configure with
# -DKS_UNITY_BUILD=OFF to compile file by file (an edit then recompiles one file only).
option(KS_UNITY_BUILD "Compile each target's sources in batches of eight" ON)
function(ks_unity target)
    if(NOT KS_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A type from an anonymous namespace used by another file's type in the same batch is
    # what GCC warns of here; each file's own anonymous namespace is still its own.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

function(ks_add_area target dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "SHARED" "" "")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.h")
    # A program's entry point is not part of any library.
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.qrc")
    if(NOT sources)
        set(sources "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
    endif()
    add_library(${target} OBJECT ${sources} ${resources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${arg_UNPARSED_ARGUMENTS})
    if(resources)
        set_target_properties(${target} PROPERTIES AUTORCC ON)
    endif()
    # One precompiled header for every area: it costs seconds per build of it.
    if(target STREQUAL "ks_core")
        target_precompile_headers(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch.h")
    else()
        target_precompile_headers(${target} REUSE_FROM ks_core)
    endif()
    ks_include_first(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch.h")
    ks_unity(${target})
    if(arg_SHARED)
        set(KS_AREAS ${KS_AREAS} ${target} CACHE INTERNAL "")
    endif()
endfunction()

# A folder of desktop/ with its subfolders as a static library, linking the libraries and
# areas named after it.
# An empty folder still gives a library, so that areas can name each other before they exist.
set(KS_DESKTOP_AREAS "" CACHE INTERNAL "")
function(ks_add_desktop_area name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/desktop/${name}/*.cpp" "${CMAKE_SOURCE_DIR}/desktop/${name}/*.h")
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/desktop/${name}/*.qrc")
    if(NOT sources)
        set(sources "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
    endif()
    set(target ks_desktop_${name})
    add_library(${target} STATIC ${sources} ${resources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARGN})
    if(resources)
        set_target_properties(${target} PROPERTIES AUTORCC ON)
    endif()
    target_precompile_headers(${target} REUSE_FROM ks_core)
    ks_include_first(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch.h")
    ks_unity(${target})
    set(KS_DESKTOP_AREAS ${KS_DESKTOP_AREAS} ${target} CACHE INTERNAL "")
endfunction()

# The test files themselves are compiled without optimisation: the code they test is in the
# optimised libraries, and optimising thousands of expectations made the test programs, the
# larger half of the build, take over half as long again. The test helpers get the same
# flags, so that their precompiled header fits the test programs.
function(ks_unoptimized_tests target)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
endfunction()

# One test program per test folder; every test links the whole shared library. WIDGETS
# gives the program a QApplication instead of a QGuiApplication.
function(ks_add_test_dir name dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "WIDGETS" "" "")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources} "${CMAKE_CURRENT_SOURCE_DIR}/support/testmain.cpp")
    target_link_libraries(${name} PRIVATE ks_test_support ${arg_UNPARSED_ARGUMENTS})
    ks_unoptimized_tests(${name})
    if(arg_WIDGETS)
        target_compile_definitions(${name} PRIVATE KS_TEST_WIDGETS)
    endif()
    target_precompile_headers(${name} REUSE_FROM ks_test_support)
    ks_unity(${name})
    gtest_discover_tests(${name}
        WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()
