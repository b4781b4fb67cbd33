# Risk analysis's built-in data: the two annual market-history series (a published
# table, core/refdata/published/market-history), embedded as bytes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_vel_risk_out "${CMAKE_BINARY_DIR}/core/generated/risk")
set(_vel_risk_history ${CMAKE_CURRENT_LIST_DIR}/../refdata/published/market-history/historical-returns.json)
add_custom_command(
  OUTPUT ${_vel_risk_out}/risk_data.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/embed_data.py ${_vel_risk_out}/risk_data.cpp
          kHistoricalReturns=${_vel_risk_history}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/embed_data.py ${_vel_risk_history}
  COMMENT "Embedding the market history"
  VERBATIM)
set(VEL_CORE_GENERATED_SOURCES ${VEL_CORE_GENERATED_SOURCES} ${_vel_risk_out}/risk_data.cpp CACHE INTERNAL "")
