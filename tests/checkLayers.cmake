# Fails when a library folder includes a header from a layer above it. The layers, lowest first:
# math; scene and image, each on math only; bones on math and scene, and in its sources also on
# image; demo on all of those; app on everything. No library includes the tests or benchmarks.
#
# Usage: cmake -DROOT=<repository root> -P checkLayers.cmake

cmake_minimum_required(VERSION 3.16)

set(layers math scene image bones demo app tests bench)

set(math_headers math)
set(scene_headers math scene)
set(image_headers math image)
set(bones_headers math scene bones)
set(demo_headers math scene image bones demo)
set(app_headers math scene image bones demo app)
set(math_sources ${math_headers})
set(scene_sources ${scene_headers})
set(image_sources ${image_headers})
set(bones_sources ${bones_headers} image)
set(demo_sources ${demo_headers})
set(app_sources ${app_headers})

set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([A-Za-z_]+)/")
set(failures 0)
foreach(folder math scene image bones demo app)
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp
         ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.cc)
    foreach(file IN LISTS files)
        if(file MATCHES "\\.(h|hpp)$")
            set(allowed ${${folder}_headers})
            set(kind "headers")
        else()
            set(allowed ${${folder}_sources})
            set(kind "sources")
        endif()
        file(STRINGS ${ROOT}/${file} includes REGEX "${include_line}")
        foreach(line IN LISTS includes)
            string(REGEX MATCH "${include_line}" ignored "${line}")
            set(included ${CMAKE_MATCH_1})
            if(included IN_LIST layers AND NOT included IN_LIST allowed)
                string(STRIP "${line}" line)
                string(REPLACE ";" " " allowedText "${allowed}")
                message("${file}: ${line}: ${folder} ${kind} may include only ${allowedText}")
                math(EXPR failures "${failures} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} include(s) against the layers")
endif()
message("The layers hold.")
