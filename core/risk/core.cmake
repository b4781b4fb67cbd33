# Risk analysis's built-in data, embedded as bytes: the two annual market-history
# series (a published table, core/refdata/published/market-history) and the solved
# risk surface (core/risk/data/risk-surface.json). The surface is deterministic (its
# series, seed, paths and block length are fixed): the native core solves it with
# `velcore solveRiskSurface < core/risk/data/surface-args.json`, and a test holds the
# file to a fresh solve, so the page, every worker and the native core read one table.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_vel_risk_out "${CMAKE_BINARY_DIR}/core/generated/risk")
set(_vel_risk_history ${CMAKE_CURRENT_LIST_DIR}/../refdata/published/market-history/historical-returns.json)
set(_vel_risk_surface ${CMAKE_CURRENT_LIST_DIR}/data/risk-surface.json)
add_custom_command(
  OUTPUT ${_vel_risk_out}/risk_data.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/embed_data.py ${_vel_risk_out}/risk_data.cpp
          kHistoricalReturns=${_vel_risk_history} kRiskSurface=${_vel_risk_surface}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/embed_data.py ${_vel_risk_history} ${_vel_risk_surface}
  COMMENT "Embedding the market history and the risk surface"
  VERBATIM)
set(VEL_CORE_GENERATED_SOURCES ${VEL_CORE_GENERATED_SOURCES} ${_vel_risk_out}/risk_data.cpp CACHE INTERNAL "")
