find_package(CLI11 REQUIRED)
add_executable(billiards ${CMAKE_CURRENT_LIST_DIR}/billiards_main.cpp)
target_link_libraries(billiards PRIVATE engine_core CLI11::CLI11 spdlog::spdlog)
