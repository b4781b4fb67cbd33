# The built-in reference data: the published tables in core/refdata/published plus
# the figures in core/refdata/data, combined at build time and embedded as bytes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_vel_refdata_out "${CMAKE_BINARY_DIR}/core/generated/refdata")
file(GLOB _vel_refdata_inputs CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/data/*.json
  ${CMAKE_CURRENT_LIST_DIR}/published/*/*.json)
add_custom_command(
  OUTPUT ${_vel_refdata_out}/bundled_refdata.cpp ${_vel_refdata_out}/bundled-refdata.json
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/build_bundle.py
          ${_vel_refdata_out}/bundled-refdata.json ${_vel_refdata_out}/bundled_refdata.cpp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/build_bundle.py ${_vel_refdata_inputs}
  COMMENT "Building the built-in reference-data bundle"
  VERBATIM)
set(VEL_CORE_GENERATED_SOURCES ${VEL_CORE_GENERATED_SOURCES} ${_vel_refdata_out}/bundled_refdata.cpp CACHE INTERNAL "")

# The same bundle as its typed record, checked and encoded at build time, so that the
# first call that needs it reads it back without parsing the JSON text (the tests
# compare the two readings record for record). A file of its own, out of the unity
# batches: it holds the encoded bundle.
file(GLOB _vel_refdata_schemas CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/schema/*.yaml)
add_custom_command(
  OUTPUT ${_vel_refdata_out}/bundled_refdata_record.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/../schema/generate.py --binary refdata::RefData
          builtInRefDataRecord ${_vel_refdata_out}/bundled-refdata.json ${_vel_refdata_out}/bundled_refdata_record.cpp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../schema/generate.py ${_vel_refdata_out}/bundled-refdata.json
          ${_vel_refdata_schemas}
  COMMENT "Encoding the built-in reference-data bundle as its record"
  VERBATIM)
set_source_files_properties(${_vel_refdata_out}/bundled_refdata_record.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set(VEL_CORE_GENERATED_SOURCES ${VEL_CORE_GENERATED_SOURCES} ${_vel_refdata_out}/bundled_refdata_record.cpp
    CACHE INTERNAL "")

# Each published folder's check script compares its figures with the publications
# they were read from (standard-library Python, no network).
if(NOT EMSCRIPTEN)
  file(GLOB _vel_published_checks CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/published/*/check*.py)
  foreach(_check ${_vel_published_checks})
    get_filename_component(_folder ${_check} DIRECTORY)
    get_filename_component(_folder ${_folder} NAME)
    # The state long-term-care rules are known to be partial (published/ltc-by-state/README.md).
    set(_args "")
    if(_folder STREQUAL "ltc-by-state")
      set(_args --allow-known-gaps)
    endif()
    add_test(NAME published.${_folder} COMMAND ${Python3_EXECUTABLE} ${_check} ${_args})
  endforeach()
endif()

# The sources registry, embedded as bytes and checked when the page first asks for it.
set(_vel_sources_json ${CMAKE_CURRENT_LIST_DIR}/data/sources/sources.json)
add_custom_command(
  OUTPUT ${_vel_refdata_out}/sources_data.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/embed_sources.py ${_vel_refdata_out}/sources_data.cpp
          ${_vel_sources_json}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/embed_sources.py ${_vel_sources_json}
  COMMENT "Embedding the sources registry"
  VERBATIM)
set(VEL_CORE_GENERATED_SOURCES ${VEL_CORE_GENERATED_SOURCES} ${_vel_refdata_out}/sources_data.cpp CACHE INTERNAL "")
