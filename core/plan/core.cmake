# The example plans and their catalogue are JSON files under core/plan/examples/,
# embedded in the core as a generated table of strings.
find_program(VEL_PYTHON3 python3 REQUIRED)
file(GLOB VEL_PLAN_EXAMPLE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/examples/*.json)
list(SORT VEL_PLAN_EXAMPLE_FILES)
set(VEL_PLAN_EXAMPLES_CPP ${CMAKE_BINARY_DIR}/core/generated/plan/examples_data.gen.cpp)
add_custom_command(
  OUTPUT ${VEL_PLAN_EXAMPLES_CPP}
  COMMAND ${VEL_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/embed_examples.py ${VEL_PLAN_EXAMPLES_CPP} ${VEL_PLAN_EXAMPLE_FILES}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/embed_examples.py ${VEL_PLAN_EXAMPLE_FILES}
  COMMENT "Embedding the example plans"
  VERBATIM)
add_custom_target(vel_plan_examples DEPENDS ${VEL_PLAN_EXAMPLES_CPP})
set(VEL_CORE_GENERATED_SOURCES ${VEL_CORE_GENERATED_SOURCES} ${VEL_PLAN_EXAMPLES_CPP} CACHE INTERNAL "")
if(NOT "vel_plan_examples" IN_LIST VEL_CORE_GENERATED_DEPENDS)
  set(VEL_CORE_GENERATED_DEPENDS ${VEL_CORE_GENERATED_DEPENDS} vel_plan_examples CACHE INTERNAL "")
endif()
