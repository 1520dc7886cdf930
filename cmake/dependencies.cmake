# Every dependency is a Debian package (packages.txt). Each becomes a target named dep::<name>.
find_package(PkgConfig REQUIRED)

# Only include folders and libraries are taken over: a package's other flags would not match the precompiled header.
function(dependency name)
    pkg_check_modules(${name} REQUIRED QUIET ${ARGN})
    add_library(dep::${name} INTERFACE IMPORTED)
    target_include_directories(dep::${name} INTERFACE ${${name}_INCLUDE_DIRS})
    target_link_libraries(dep::${name} INTERFACE ${${name}_LINK_LIBRARIES})
endfunction()

dependency(benchmark benchmark)
dependency(box2d box2d)
dependency(curl libcurl)
dependency(fmt fmt)
dependency(freetype freetype2)
dependency(gles glesv2)
dependency(grpc grpc++)
dependency(gtest gmock gtest)
dependency(httplib cpp-httplib)
dependency(lz4 liblz4)
dependency(msgpack msgpack)
dependency(openal openal)
dependency(openssl openssl)
dependency(pugixml pugixml)
dependency(sdl sdl2 SDL2_image)
dependency(sndfile sndfile)
dependency(sqlite sqlite3)
dependency(theora theoradec theoraenc ogg)
dependency(yaml yaml-cpp)
dependency(zlib zlib)

# glm, CLI11, nlohmann-json, utfcpp and stb are headers under /usr/include and need no target.
