billiards_bench(NAME physics SOURCE physics_bench.cpp DEPS engine_physics)
