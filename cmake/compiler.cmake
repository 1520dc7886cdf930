if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "Yoiakari is built with clang: g++ 12 destroys temporaries inside co_await expressions twice. "
                        "Use a preset, for example: cmake --preset release")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The growth formulas depend on exact 32-bit floats, so multiplies and adds are never fused.
add_compile_options(-ffp-contract=off)
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-missing-designated-field-initializers)
add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
# Every segment starts on its own page: packed, this linker can leave the page between the code and the data that
# is made read-only after relocation unmapped, and the loader then refuses the program.
add_link_options(-fuse-ld=mold -Wl,-z,separate-loadable-segments)
include_directories(${PROJECT_SOURCE_DIR}/src)

if(YOIAKARI_SANITIZE)
    # fuzzer-no-link: the code reports its coverage to the fuzzers (tests/fuzz); in the other programs the
    # sanitizers' run time answers those calls.
    add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
                                    CCACHE_DEPEND=1 ${CCACHE})
endif()
