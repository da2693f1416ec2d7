# The soak tool: simulated players against game servers and realtime nodes (run by bench/soak/run.sh).
add_executable(billiards-soak soak/soak_main.cpp soak/soak_player.cpp soak/soak_stats.cpp)
target_link_libraries(billiards-soak PRIVATE game_multiplayer engine_net engine_http nlohmann_json::nlohmann_json
                      CLI11::CLI11 fmt::fmt spdlog::spdlog Threads::Threads)
# Twenty players for twenty seconds: the whole chain of the soak works (the full run is a tool run).
add_test(NAME soak_smoke COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/soak/run.sh --clients 20 --seconds 20 --points 1 --ramp 2)
set_tests_properties(soak_smoke PROPERTIES LABELS integration TIMEOUT 180 SKIP_RETURN_CODE 77
                     ENVIRONMENT BILLIARDS_BUILD=${CMAKE_BINARY_DIR})
