# Shared compiler settings: native and wasm builds of the core must agree to the bit,
# so no contraction into fused multiply-add and no fast-math anywhere.
# Native builds go through ccache when it is there: several build trees of one
# checkout (and rebuilds after a branch switch) then compile each source once.
# Every compile, native and wasm, also goes through cmake/record-warnings.sh, which
# keeps each object's warnings beside it for scripts/lint.sh (run by make test) to
# refuse: the build stays free of warnings without -Werror stopping a work in progress.
set(VEL_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/record-warnings.sh)
if(NOT EMSCRIPTEN)
  find_program(VEL_CCACHE ccache)
  if(VEL_CCACHE)
    list(APPEND VEL_LAUNCHER ${VEL_CCACHE})
  endif()
endif()
set(CMAKE_CXX_COMPILER_LAUNCHER ${VEL_LAUNCHER})
set(CMAKE_C_COMPILER_LAUNCHER ${VEL_LAUNCHER})

# Unity builds: each target compiles its sources sixteen to a unit, so the headers they
# share (the plan records, nlohmann's JSON, fmt) are parsed once a unit rather than once
# a file. That is most of a cold build's time, on a small machine above all. File-local
# names in a source must therefore differ from those of its neighbours.
option(VEL_UNITY_BUILD "Compile each target's sources in batches" ON)
if(VEL_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()

set(VEL_FP_FLAGS -ffp-contract=off -fno-fast-math)
set(VEL_WARN_FLAGS -Wall -Wextra -Wno-unused-parameter)
# GCC 12 reports a false overlap (-Wrestrict) inside libstdc++'s char_traits.h when
# it inlines std::string's insert and operator+ (GCC bug 105329, fixed in GCC 13).
# The report points into the library, not at the code that builds the string.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VEL_WARN_FLAGS -Wno-restrict)
endif()

# Header-only third-party libraries taken from Debian's packages. The wasm build
# cannot search /usr/include as a whole (it would pick up glibc's headers), so each
# library gets its own folder of links under the build tree.
set(VEL_THIRDPARTY_INCLUDE ${CMAKE_BINARY_DIR}/thirdparty/include)
file(MAKE_DIRECTORY ${VEL_THIRDPARTY_INCLUDE})
foreach(lib fmt nlohmann)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/setup.sh")
  endif()
  if(NOT EXISTS ${VEL_THIRDPARTY_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${VEL_THIRDPARTY_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

# The wasm build uses two features past the first WebAssembly release that every engine
# Vel runs in has (WebKitGTK 2.50, Chromium, Node 20): memory.copy and memory.fill for
# block copies (instead of a byte loop, or a call out to JavaScript for large ones), and
# saturating float-to-integer conversions (instead of a range check around each one).
# Neither changes a result; SIMD stays off so that no float work is reordered.
# The C++ library's std::string (and the other templates it compiles once, into the
# prebuilt library) is instantiated in our own code instead, so that its small appends
# are inlined and compiled with these features: a call into the prebuilt library for
# each piece of JSON text cost the wasm build a quarter of a projection's time.
if(EMSCRIPTEN)
  set(VEL_WASM_FEATURE_FLAGS -mbulk-memory -mnontrapping-fptoint)
  set(VEL_WASM_COMPILE_FLAGS ${VEL_WASM_FEATURE_FLAGS} -D_LIBCPP_DISABLE_EXTERN_TEMPLATE)
endif()

function(vel_target_defaults target)
  target_compile_options(${target} PRIVATE ${VEL_FP_FLAGS} ${VEL_WARN_FLAGS} ${VEL_WASM_COMPILE_FLAGS})
  target_link_options(${target} PRIVATE ${VEL_WASM_FEATURE_FLAGS})
  target_compile_definitions(${target} PUBLIC FMT_HEADER_ONLY=1)
  target_include_directories(${target} SYSTEM PUBLIC ${VEL_THIRDPARTY_INCLUDE})
endfunction()

# The test programs' own code at -O1 in an optimised build. The core they test keeps
# its -O3 (it is compiled into its own objects), and the test bodies are mostly calls
# into it, so the tests run as fast; -O3 makes gtest's expanded test bodies take half
# as long again to compile and buys nothing. Under the sanitizers the test bodies are
# built at -O0: instrumented gtest bodies take two and a half times as long at -O1, and
# the core they call keeps its -O1 there.
function(vel_test_target_defaults target)
  vel_target_defaults(${target})
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
  if(VEL_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# The sanitizer build of the tests (make test-sanitize): AddressSanitizer and
# UndefinedBehaviorSanitizer on every target, each finding fatal. With clang the
# undefined-behaviour checks include float-to-integer conversions that overflow.
option(VEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VEL_SANITIZE AND NOT EMSCRIPTEN)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
