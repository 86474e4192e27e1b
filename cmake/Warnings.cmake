# One set of warnings for every target of ours (third-party code gets none).
add_library(qv_warnings INTERFACE)
if(MSVC)
    target_compile_options(qv_warnings INTERFACE /W4 $<$<BOOL:${QV_WERROR}>:/WX>)
else()
    target_compile_options(qv_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
        $<IF:$<CXX_COMPILER_ID:Clang>,-Wshadow-uncaptured-local,-Wshadow=local> -Wcast-qual
        -Wformat=2 -Wimplicit-fallthrough -Wundef
        $<$<BOOL:${QV_WERROR}>:-Werror>)
endif()
