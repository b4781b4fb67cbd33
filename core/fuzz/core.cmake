# libFuzzer targets, built only on request with clang: cmake -DVEL_FUZZ=ON
# -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang. `make test-sanitize` builds
# it and runs it for a bounded time; by hand:
#   build/<dir>/core/fuzz_plan_load core/fuzz/corpus/plan_load -max_total_time=120
option(VEL_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(VEL_FUZZ AND NOT EMSCRIPTEN)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VEL_FUZZ needs clang (libFuzzer)")
  endif()
  function(vel_add_fuzz_targets)
    add_executable(fuzz_plan_load ${CMAKE_SOURCE_DIR}/core/fuzz/plan_load_fuzz.cpp)
    target_link_libraries(fuzz_plan_load PRIVATE vel_core)
    vel_target_defaults(fuzz_plan_load)
    target_compile_options(fuzz_plan_load PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_plan_load PRIVATE -fsanitize=fuzzer,address,undefined)
    # The library is instrumented too, so coverage reaches the parsers.
    target_compile_options(vel_core PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  endfunction()
  cmake_language(DEFER CALL vel_add_fuzz_targets)
endif()
