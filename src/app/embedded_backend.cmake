# The in-process back end the game starts when no --server is given.
add_library(app_embedded_backend STATIC ${CMAKE_CURRENT_LIST_DIR}/embedded_backend.cpp)
target_include_directories(app_embedded_backend PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(app_embedded_backend PUBLIC backend_gameserver backend_realtime backend_storage spdlog::spdlog)
