# The soak tool: simulated players against game servers and realtime nodes (run by bench/soak/run.sh).
add_executable(billiards-soak soak/soak_main.cpp soak/soak_player.cpp soak/soak_stats.cpp)
target_link_libraries(billiards-soak PRIVATE game_multiplayer engine_net engine_http nlohmann_json::nlohmann_json
                      CLI11::CLI11 fmt::fmt spdlog::spdlog Threads::Threads)
