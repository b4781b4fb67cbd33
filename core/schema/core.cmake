# C++ from the YAML schema files: every core/<area>/schema/*.yaml (and
# core/rules/<area>/schema/*.yaml) becomes
# core/generated/<area>/<file>.gen.hpp/.cpp in the build tree, regenerated when any
# schema file or the generator changes (a file may use types of its neighbours and
# of imported areas, so each folder depends on all of them).
find_program(VEL_PYTHON3 python3 REQUIRED)
set(VEL_SCHEMA_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/generate.py)
set(VEL_SCHEMA_OUT ${CMAKE_BINARY_DIR}/core/generated)

# Schemas under core/tests/<x>/schema/ are fixtures of the generator's own tests:
# their code goes into the test binary, not the library.
file(GLOB VEL_SCHEMA_ALL_YAML CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/core/*/schema/*.yaml ${CMAKE_SOURCE_DIR}/core/rules/*/schema/*.yaml
  ${CMAKE_SOURCE_DIR}/core/tests/*/*/schema/*.yaml)
set(VEL_SCHEMA_TEST_SOURCES "")
set(VEL_SCHEMA_DIRS "")
foreach(yaml ${VEL_SCHEMA_ALL_YAML})
  get_filename_component(dir ${yaml} DIRECTORY)
  list(APPEND VEL_SCHEMA_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES VEL_SCHEMA_DIRS)

foreach(dir ${VEL_SCHEMA_DIRS})
  get_filename_component(area_dir ${dir} DIRECTORY)
  get_filename_component(area ${area_dir} NAME)
  execute_process(
    COMMAND ${VEL_PYTHON3} ${VEL_SCHEMA_GENERATOR} --list ${dir}
    OUTPUT_VARIABLE outputs OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "core/schema/generate.py --list ${dir} failed")
  endif()
  set(abs_outputs "")
  foreach(o ${outputs})
    list(APPEND abs_outputs ${VEL_SCHEMA_OUT}/${o})
  endforeach()
  add_custom_command(
    OUTPUT ${abs_outputs}
    COMMAND ${VEL_PYTHON3} ${VEL_SCHEMA_GENERATOR} --cpp ${VEL_SCHEMA_OUT} ${dir}
    DEPENDS ${VEL_SCHEMA_GENERATOR} ${VEL_SCHEMA_ALL_YAML}
    COMMENT "Generating C++ from core/${area}/schema"
    VERBATIM)
  add_custom_target(vel_schema_${area} DEPENDS ${abs_outputs})
  set(cpp_outputs ${abs_outputs})
  list(FILTER cpp_outputs INCLUDE REGEX "\\.cpp$")
  if(dir MATCHES "/core/tests/")
    list(APPEND VEL_SCHEMA_TEST_SOURCES ${cpp_outputs})
  else()
    set(VEL_CORE_GENERATED_SOURCES ${VEL_CORE_GENERATED_SOURCES} ${cpp_outputs} CACHE INTERNAL "")
  endif()
  if(NOT "vel_schema_${area}" IN_LIST VEL_CORE_GENERATED_DEPENDS)
    set(VEL_CORE_GENERATED_DEPENDS ${VEL_CORE_GENERATED_DEPENDS} vel_schema_${area} CACHE INTERNAL "")
  endif()
endforeach()

# The test binary is defined after this file is read, so attach its sources later.
function(vel_schema_attach_test_sources)
  if(TARGET velcore_tests AND VEL_SCHEMA_TEST_SOURCES)
    target_sources(velcore_tests PRIVATE ${VEL_SCHEMA_TEST_SOURCES})
  endif()
endfunction()
cmake_language(DEFER CALL vel_schema_attach_test_sources)
