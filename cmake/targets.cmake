add_library(common_header OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_precompile_headers(common_header PRIVATE ${PROJECT_SOURCE_DIR}/cmake/common.h)

# The libraries above the shell's core, the programs, the tools and the tests also precompile the game's own headers
# that most of their files include (cmake/game.h). library() and program() take the header that `precompiled` names
# where they are called.
add_library(game_header OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_precompile_headers(game_header PRIVATE ${PROJECT_SOURCE_DIR}/cmake/common.h ${PROJECT_SOURCE_DIR}/cmake/game.h)
set(precompiled common_header)

# Sets `result` to the .cpp files under the given folders, leaving out each program's main.cpp.
function(find_sources result)
    list(TRANSFORM ARGN APPEND /*.cpp)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# library(<name> FOLDERS <folder>... [NEEDS <library>...] [WRAPS <dependency>...])
#
# Components register themselves from static initialisers, which a linker would drop from an archive. So a library
# hands its object files to whatever links it.
function(library name)
    cmake_parse_arguments(arg "" "" "FOLDERS;NEEDS;WRAPS" ${ARGN})
    list(TRANSFORM arg_WRAPS PREPEND dep::)
    add_library(${name} INTERFACE)

    find_sources(sources ${arg_FOLDERS})
    if(sources)
        add_library(${name}_objects OBJECT ${sources})
        target_link_libraries(${name}_objects PRIVATE ${arg_WRAPS})
        target_precompile_headers(${name}_objects REUSE_FROM ${precompiled})
        target_link_libraries(${name} INTERFACE $<TARGET_OBJECTS:${name}_objects>)
        add_dependencies(${name} ${name}_objects)
    endif()

    list(TRANSFORM arg_WRAPS REPLACE "(.+)" "$<LINK_ONLY:\\1>")
    target_link_libraries(${name} INTERFACE ${arg_NEEDS} ${arg_WRAPS} dep::fmt)
endfunction()

# program(<name> <main.cpp> <library>...)
function(program name main)
    file(GLOB found CONFIGURE_DEPENDS ${main})
    if(found)
        add_executable(${name} ${main})
        target_link_libraries(${name} PRIVATE ${ARGN})
        target_precompile_headers(${name} REUSE_FROM ${precompiled})
        add_dependencies(game ${name})
    endif()
endfunction()

# Every program and the content, without the tests.
add_custom_target(game)
