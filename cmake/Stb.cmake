# stb_image and stb_image_write: Debian's libstb on Linux. The Windows build
# compiles the implementations into one file of its own, from the same headers.
set(QV_STB_INCLUDE /usr/include/stb CACHE PATH "stb headers")
add_library(qv_stb INTERFACE)
if(CMAKE_CROSSCOMPILING AND WIN32)
    add_library(qv_stb_impl STATIC ${CMAKE_SOURCE_DIR}/platform/windows/stb_implementation.c)
    target_include_directories(qv_stb_impl SYSTEM PUBLIC ${QV_STB_INCLUDE})
    target_link_libraries(qv_stb INTERFACE qv_stb_impl)
else()
    target_include_directories(qv_stb SYSTEM INTERFACE ${QV_STB_INCLUDE})
    target_link_libraries(qv_stb INTERFACE stb)
endif()
