# The built-in reference data: published tables from the shared data folder plus
# the figures in core/refdata/data, combined at build time and embedded as bytes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VEL_SHARED_DATA_DIR "${CMAKE_SOURCE_DIR}/../shared/data" CACHE PATH "Public data gathered for the built-in reference data")
set(_vel_refdata_out "${CMAKE_BINARY_DIR}/core/generated/refdata")
file(GLOB _vel_refdata_inputs CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/data/*.json
  ${VEL_SHARED_DATA_DIR}/states-2026/*.json
  ${VEL_SHARED_DATA_DIR}/ssa/*.json
  ${VEL_SHARED_DATA_DIR}/life-tables/*.json
  ${VEL_SHARED_DATA_DIR}/cost-of-living/*.json)
add_custom_command(
  OUTPUT ${_vel_refdata_out}/bundled_refdata.cpp ${_vel_refdata_out}/bundled-refdata.json
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/build_bundle.py ${VEL_SHARED_DATA_DIR}
          ${_vel_refdata_out}/bundled-refdata.json ${_vel_refdata_out}/bundled_refdata.cpp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/build_bundle.py ${_vel_refdata_inputs}
  COMMENT "Building the built-in reference-data bundle"
  VERBATIM)
set(VEL_CORE_GENERATED_SOURCES ${VEL_CORE_GENERATED_SOURCES} ${_vel_refdata_out}/bundled_refdata.cpp CACHE INTERNAL "")
