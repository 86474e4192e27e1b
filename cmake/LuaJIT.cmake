# LuaJIT, which runs our Luau dialect: Debian's libluajit-5.1-dev natively;
# for Windows, LuaJIT built with mingw-w64 from Debian's own source package
# into a cache outside the clone (scripts/fetch-luajit).
if(WIN32)
    set(QV_LUAJIT_DIR "" CACHE PATH "LuaJIT built for Windows (scripts/fetch-luajit)")
    if(NOT QV_LUAJIT_DIR)
        execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-luajit
            OUTPUT_VARIABLE QV_LUAJIT_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE fetch_result)
        if(NOT fetch_result EQUAL 0)
            message(FATAL_ERROR "LuaJIT for Windows couldn't be built (scripts/fetch-luajit).")
        endif()
    endif()
    add_library(luajit STATIC IMPORTED GLOBAL)
    set_target_properties(luajit PROPERTIES
        IMPORTED_LOCATION ${QV_LUAJIT_DIR}/lib/libluajit.a
        INTERFACE_INCLUDE_DIRECTORIES ${QV_LUAJIT_DIR}/include)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET GLOBAL luajit)
    add_library(luajit INTERFACE)
    target_link_libraries(luajit INTERFACE PkgConfig::LUAJIT)
endif()
