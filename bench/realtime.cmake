# Load benchmark of billiards-realtime, with a bare ENet relay measured in the same run.
billiards_bench(NAME realtime_echo SOURCE realtime_echo.cpp DEPS ${ENET_LIBRARY})
billiards_bench(NAME realtime_load SOURCE realtime_load.cpp DEPS engine_net)
if(TARGET bench_realtime_load)
  target_compile_definitions(bench_realtime_load PRIVATE
    REALTIME_SERVER_PATH="$<TARGET_FILE:billiards-realtime>"
    REALTIME_ECHO_PATH="$<TARGET_FILE:bench_realtime_echo>")
  add_dependencies(bench_realtime_load billiards-realtime bench_realtime_echo)
endif()
if(TARGET bench_realtime_load)
  target_sources(bench_realtime_load PRIVATE ${PROJECT_SOURCE_DIR}/tests/integration/realtime/child_process.cpp)
  target_include_directories(bench_realtime_load PRIVATE ${PROJECT_SOURCE_DIR}/tests/integration/realtime)
endif()
# Memory held by rooms full of networked objects, and given back when they close.
billiards_bench(NAME realtime_memory SOURCE realtime_memory.cpp DEPS engine_net)
if(TARGET bench_realtime_memory)
  target_compile_definitions(bench_realtime_memory PRIVATE REALTIME_SERVER_PATH="$<TARGET_FILE:billiards-realtime>")
  target_sources(bench_realtime_memory PRIVATE ${PROJECT_SOURCE_DIR}/tests/integration/realtime/child_process.cpp)
  target_include_directories(bench_realtime_memory PRIVATE ${PROJECT_SOURCE_DIR}/tests/integration/realtime)
  add_dependencies(bench_realtime_memory billiards-realtime)
endif()
# The service's own work per relayed record (decode, room, encode), and its allocations.
billiards_bench(NAME realtime_relay SOURCE realtime_relay.cpp DEPS backend_realtime)
