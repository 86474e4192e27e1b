# Dear ImGui 1.92.x from the folder scripts/fetch-imgui fills (a cache outside
# the clone), built as static libraries with our own config header.
if(NOT QV_IMGUI_DIR)
    if(DEFINED ENV{QV_IMGUI_DIR})
        set(QV_IMGUI_DIR $ENV{QV_IMGUI_DIR})
    else()
        execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-imgui
            OUTPUT_VARIABLE QV_IMGUI_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE fetch_result)
        if(NOT fetch_result EQUAL 0)
            message(FATAL_ERROR "The Dear ImGui source couldn't be fetched (scripts/fetch-imgui).")
        endif()
    endif()
endif()
if(NOT EXISTS ${QV_IMGUI_DIR}/imgui.h)
    message(FATAL_ERROR "No imgui.h in ${QV_IMGUI_DIR}.")
endif()
file(STRINGS ${QV_IMGUI_DIR}/imgui.h imgui_version_line REGEX "#define IMGUI_VERSION_NUM")
string(REGEX MATCH "[0-9]+" imgui_version_num "${imgui_version_line}")
if(imgui_version_num LESS 19200 OR imgui_version_num GREATER_EQUAL 19300)
    message(FATAL_ERROR "Dear ImGui 1.92.x is needed; ${QV_IMGUI_DIR} holds ${imgui_version_num}.")
endif()
message(STATUS "Dear ImGui ${imgui_version_num} from ${QV_IMGUI_DIR}")

add_library(imgui STATIC
    ${QV_IMGUI_DIR}/imgui.cpp
    ${QV_IMGUI_DIR}/imgui_demo.cpp
    ${QV_IMGUI_DIR}/imgui_draw.cpp
    ${QV_IMGUI_DIR}/imgui_tables.cpp
    ${QV_IMGUI_DIR}/imgui_widgets.cpp
    ${QV_IMGUI_DIR}/misc/cpp/imgui_stdlib.cpp
    # Our definitions of the test-engine hooks ImGui calls for every item.
    ${CMAKE_SOURCE_DIR}/app/imgui/imgui_test_engine_hooks.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${QV_IMGUI_DIR} ${QV_IMGUI_DIR}/misc/cpp ${CMAKE_SOURCE_DIR}/app/imgui)
target_compile_definitions(imgui PUBLIC IMGUI_USER_CONFIG="imgui_user_config.h" IMGUI_ENABLE_TEST_ENGINE)

# The platform and renderer backends of each target.
if(WIN32)
    add_library(imgui_backends STATIC
        ${QV_IMGUI_DIR}/backends/imgui_impl_win32.cpp
        ${QV_IMGUI_DIR}/backends/imgui_impl_dx11.cpp)
    target_link_libraries(imgui_backends PUBLIC imgui d3d11 d3dcompiler dxgi dwmapi gdi32 imm32)
    # No gamepads: the backend would load XInput at each window and free it
    # at its close, and Wine's XInput keeps a thread that then runs on in
    # the freed library and crashes the process.
    target_compile_definitions(imgui_backends PRIVATE IMGUI_IMPL_WIN32_DISABLE_GAMEPAD)
else()
    find_package(SDL2 REQUIRED)
    find_package(OpenGL REQUIRED)
    add_library(imgui_backends STATIC
        ${QV_IMGUI_DIR}/backends/imgui_impl_sdl2.cpp
        ${QV_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
    target_link_libraries(imgui_backends PUBLIC imgui SDL2::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
endif()
target_include_directories(imgui_backends SYSTEM PUBLIC ${QV_IMGUI_DIR}/backends)
