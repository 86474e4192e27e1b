# qv_folder_library(name folder ...deps): a static library from every .cpp of a
# folder of the tree, plus its platform/<os>/ files when it has them, so that
# adding a file needs no edit here.
function(qv_folder_library name folder)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/${QV_OS})
        file(GLOB os_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/${QV_OS}/*.cpp)
        list(APPEND sources ${os_sources})
    endif()
    if(NOT sources)
        # A folder whose first file hasn't come yet.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARGN})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN} PRIVATE qv_warnings)
endfunction()

# qv_test(name folder ...deps [FIXTURE name]): one GoogleTest program from
# tests/<folder>/*.cpp, run after the school server starts, or after the
# CTest fixture given.
function(qv_test name folder)
    cmake_parse_arguments(PARSE_ARGV 2 qv "" "FIXTURE;PROCESSORS" "")
    set(fixture school_server)
    if(qv_FIXTURE)
        set(fixture ${qv_FIXTURE})
    endif()
    # What one case keeps busy (a real program, its X server and tesseract
    # for the window tests), so that ctest -j doesn't crowd them.
    set(processors 1)
    if(qv_PROCESSORS)
        set(processors ${qv_PROCESSORS})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${qv_UNPARSED_ARGUMENTS} qv_test_support qv_gtest_main qv_warnings)
    target_compile_definitions(${name} PRIVATE
        QV_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
        QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(CMAKE_CROSSCOMPILING)
        # Under Wine, start each program once and let it run all its cases.
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${fixture})
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
            PROPERTIES ENVIRONMENT "QV_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures"
            FIXTURES_REQUIRED ${fixture} PROCESSORS ${processors})
    endif()
endfunction()
