# Exports every preset with the program, as a user runs it without a display, and runs the glTF
# validator on the files; fails on any error or warning. Checks first that the validator refuses
# a broken file, so that a validator that passes everything cannot pass the exports.
#
# Usage: cmake -DTARVIK=<program> -DNODE=<node> -DVALIDATOR=<validate.js> -DDIR=<scratch>
#              -P validatePresets.cmake

cmake_minimum_required(VERSION 3.16)

# The presets as the program counts them: its help gives their range.
execute_process(COMMAND ${TARVIK} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT help MATCHES "show preset N \\(1 to ([0-9]+)\\)")
    message(FATAL_ERROR "no preset range in ${TARVIK} --help:\n${help}")
endif()
set(presets ${CMAKE_MATCH_1})

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})

# A node naming a mesh that is not there.
file(WRITE ${DIR}/broken.gltf [[{"asset": {"version": "2.0"}, "nodes": [{"mesh": 0}]}]])
execute_process(COMMAND ${NODE} ${VALIDATOR} ${DIR}/broken.gltf OUTPUT_VARIABLE report
                RESULT_VARIABLE status)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "the validator did not refuse a broken file (status ${status}):\n${report}")
endif()

set(files)
foreach(preset RANGE 1 ${presets})
    set(file ${DIR}/preset-${preset}.glb)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY
                            ${TARVIK} --preset ${preset} --export ${file}
                    RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "--preset ${preset} --export: status ${status}: ${error}")
    endif()
    list(APPEND files ${file})
endforeach()

execute_process(COMMAND ${NODE} ${VALIDATOR} ${files} OUTPUT_VARIABLE report
                RESULT_VARIABLE status)
message("${report}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the validator found errors or warnings (status ${status})")
endif()
