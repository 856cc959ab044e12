# Fails when a library folder includes a header from a layer above it. The layers, lowest first:
# math; io (files and the standard descriptors) on math only; scene on math only; image on math,
# and in its sources also on io; bones on math and scene, and in its sources also on image; demo
# on all of those but io; gltf on all of those and demo; app on everything. No library includes the
# tests or benchmarks.
#
# Within app/, no two units include each other (see the end). Within bones/, the skinning
# kernels never include the table that dispatches them (see below).
#
# Usage: cmake -DROOT=<repository root> -P checkLayers.cmake

cmake_minimum_required(VERSION 3.16)

set(layers math io scene image bones demo gltf app tests bench)

set(math_headers math)
set(io_headers math io)
set(scene_headers math scene)
set(image_headers math image)
set(bones_headers math scene bones)
set(demo_headers math scene image bones demo)
set(gltf_headers math io scene image bones demo gltf)
set(app_headers math io scene image bones demo gltf app)
set(math_sources ${math_headers})
set(io_sources ${io_headers})
set(scene_sources ${scene_headers})
set(image_sources ${image_headers} io)
set(bones_sources ${bones_headers} image)
set(demo_sources ${demo_headers})
set(gltf_sources ${gltf_headers})
set(app_sources ${app_headers})

set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([A-Za-z_]+)/")
set(failures 0)
foreach(folder math io scene image bones demo gltf app)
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

# Within app/ the calls go one way: no two units (a header and its source) include each other.
# The program's own unit, Tarvik, is included by main.cpp alone: the units it uses are handed
# what they need, rather than reaching back for it.
file(GLOB app_files RELATIVE ${ROOT}/app ${ROOT}/app/*.h ${ROOT}/app/*.cpp)
set(app_units)
foreach(file IN LISTS app_files)
    get_filename_component(unit ${file} NAME_WE)
    file(STRINGS ${ROOT}/app/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"app/")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "app/([A-Za-z_]+)\\.h" ignored "${line}")
        set(included ${CMAKE_MATCH_1})
        if(NOT included STREQUAL unit)
            list(APPEND uses_${unit} ${included})
            list(APPEND app_units ${unit})
            if(included STREQUAL "Tarvik" AND NOT file STREQUAL "main.cpp")
                message("app/${file} includes app/Tarvik.h, which only main.cpp may include")
                math(EXPR failures "${failures} + 1")
            endif()
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES app_units)
foreach(unit IN LISTS app_units)
    foreach(used IN LISTS uses_${unit})
        if(unit STRLESS used AND unit IN_LIST uses_${used})
            message("app/: ${unit} and ${used} include each other")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
endforeach()

# The skinning kernels lie below the table: neither the table of kernel sets nor any header it
# reaches, directly or through another, includes bones/kroSkinTable.h.
set(kernel_headers bones/kroSkinSets.h)
set(walked)
while(kernel_headers)
    list(POP_FRONT kernel_headers header)
    if(header IN_LIST walked OR NOT EXISTS ${ROOT}/${header})
        continue()
    endif()
    list(APPEND walked ${header})
    file(STRINGS ${ROOT}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"bones/")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "bones/[A-Za-z0-9_]+\\.h" included "${line}")
        if(included STREQUAL "bones/kroSkinTable.h")
            message("${header} includes bones/kroSkinTable.h: the kernels lie below the table")
            math(EXPR failures "${failures} + 1")
        else()
            list(APPEND kernel_headers ${included})
        endif()
    endforeach()
endwhile()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} include(s) against the layers")
endif()
message("The layers hold.")
