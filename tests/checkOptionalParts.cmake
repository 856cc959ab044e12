# Configures the project in fresh build trees as a machine without GoogleTest, Eigen and Google
# Benchmark would: by default configuring succeeds and says in one line what was left out and how
# to get it; TARVIK_BUILD_TESTS=ON fails saying what is missing; OFF leaves the parts out
# without a word. CMAKE_DISABLE_FIND_PACKAGE_* hides an installed package from find_package.
#
# Usage: cmake -DROOT=<repository root> -DWORK=<scratch directory> -P checkOptionalParts.cmake

cmake_minimum_required(VERSION 3.16)

set(absent -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Eigen3=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
set(failures 0)

# configure(<name> <expected status: 0 or 1> <output variable> options...)
function(configure name expected output)
    file(REMOVE_RECURSE ${WORK}/${name})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${ROOT} -B ${WORK}/${name} ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(REMOVE_RECURSE ${WORK}/${name})
    if((expected EQUAL 0 AND NOT status EQUAL 0) OR (NOT expected EQUAL 0 AND status EQUAL 0))
        message("${name}: configuring ended with ${status}:\n${out}${err}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
    set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect name text pattern)
    if(NOT text MATCHES "${pattern}")
        message("${name}: the output does not match '${pattern}':\n${text}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
endfunction()

configure(auto 0 out ${absent})
string(REGEX MATCHALL "Left out[^\n]*" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
    message("auto: ${count} lines say what was left out, not one:\n${out}")
    math(EXPR failures "${failures} + 1")
endif()
expect(auto "${lines}" "the tests \\(no GoogleTest, Eigen: apt install libgtest-dev libeigen3-dev\\)")
expect(auto "${lines}" "the benchmarks \\(no Google Benchmark: apt install libbenchmark-dev\\)")

configure(on 1 out ${absent} -DTARVIK_BUILD_TESTS=ON)
expect(on "${out}" "TARVIK_BUILD_TESTS is ON, but the tests need GoogleTest, Eigen")

configure(off 0 out ${absent} -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_BENCH=OFF)
if(out MATCHES "Left out")
    message("off: a part switched off is reported as left out:\n${out}")
    math(EXPR failures "${failures} + 1")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} check(s) of the optional parts failed")
endif()
message("Configuring without the test and benchmark libraries works as it should.")
