# Decides whether the tests and the benchmarks are built, from TARVIK_BUILD_TESTS and
# TARVIK_BUILD_BENCH (AUTO, ON or OFF) and what is installed: sets tarvik_build_tests and
# tarvik_build_bench. AUTO builds a part when everything it needs is found, and configuring
# says in one line what was left out and which Debian packages bring it; ON fails without it;
# OFF skips it without looking.

# tarvik_optional_part(<option> <part> <result> <missing names> <their packages>)
function(tarvik_optional_part option part result missing packages)
    string(REPLACE ";" ", " names "${missing}")
    string(REPLACE ";" " " install "${packages}")
    string(TOUPPER "${${option}}" choice)
    if(choice STREQUAL "AUTO")
        if(missing)
            set_property(GLOBAL APPEND PROPERTY TARVIK_LEFT_OUT
                         "${part} (no ${names}: apt install ${install})")
            set(${result} FALSE PARENT_SCOPE)
        else()
            set(${result} TRUE PARENT_SCOPE)
        endif()
    elseif(${option})
        if(missing)
            message(FATAL_ERROR "${option} is ${${option}}, but ${part} need ${names}, not found "
                    "here: apt install ${install}, or set ${option} to AUTO or OFF.")
        endif()
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

set(tests_missing)
set(tests_packages)
if(TARVIK_BUILD_TESTS)
    find_package(GTest QUIET)
    find_package(Eigen3 QUIET NO_MODULE)
    # The end-to-end tests' window recorder keeps windows' pictures with Composite.
    find_package(X11 QUIET)
    if(NOT GTest_FOUND)
        list(APPEND tests_missing GoogleTest)
        list(APPEND tests_packages libgtest-dev)
    endif()
    if(NOT Eigen3_FOUND)
        list(APPEND tests_missing Eigen)
        list(APPEND tests_packages libeigen3-dev)
    endif()
    if(NOT X11_Xcomposite_FOUND)
        list(APPEND tests_missing Xcomposite)
        list(APPEND tests_packages libxcomposite-dev)
    endif()
endif()
tarvik_optional_part(TARVIK_BUILD_TESTS "the tests" tarvik_build_tests "${tests_missing}"
                     "${tests_packages}")

set(bench_missing)
set(bench_packages)
if(TARVIK_BUILD_BENCH)
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
        list(APPEND bench_missing "Google Benchmark")
        list(APPEND bench_packages libbenchmark-dev)
    endif()
endif()
tarvik_optional_part(TARVIK_BUILD_BENCH "the benchmarks" tarvik_build_bench "${bench_missing}"
                     "${bench_packages}")

get_property(left_out GLOBAL PROPERTY TARVIK_LEFT_OUT)
if(left_out)
    string(REPLACE ";" " and " left_out "${left_out}")
    message(STATUS "Left out ${left_out}. bash scripts/test.sh installs everything and tests.")
endif()
