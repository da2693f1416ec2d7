billiards_bench(NAME shot_stream SOURCE shot_stream_bench.cpp DEPS game_multiplayer)
