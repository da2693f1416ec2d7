add_executable(billiards-sim
  ${CMAKE_CURRENT_LIST_DIR}/sim_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_report.h
  ${CMAKE_CURRENT_LIST_DIR}/sim_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_record.h
  ${CMAKE_CURRENT_LIST_DIR}/sim_stress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_stress.h
  ${CMAKE_CURRENT_LIST_DIR}/sim_referee.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_referee.h)
target_link_libraries(billiards-sim PRIVATE game_scenes game_multiplayer CLI11::CLI11 nlohmann_json::nlohmann_json spdlog::spdlog)
