add_executable(billiards ${CMAKE_CURRENT_LIST_DIR}/billiards_main.cpp)
target_link_libraries(billiards PRIVATE engine_core engine_input engine_render game_scenes game_replay game_bot game_server game_sound
                                        game_player game_localization game_match game_ads app_embedded_backend engine_net CLI11::CLI11 spdlog::spdlog)
