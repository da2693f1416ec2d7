add_executable(billiards-realtime ${CMAKE_CURRENT_LIST_DIR}/realtime_main.cpp)
target_link_libraries(billiards-realtime PRIVATE backend_realtime CLI11::CLI11)
