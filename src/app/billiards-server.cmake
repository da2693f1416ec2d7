add_executable(billiards-server ${CMAKE_CURRENT_LIST_DIR}/server_main.cpp)
target_link_libraries(billiards-server PRIVATE backend_gameserver backend_storage CLI11::CLI11 spdlog::spdlog)
billiards_asset_dirs(${CMAKE_CURRENT_LIST_DIR}/server_main.cpp)
