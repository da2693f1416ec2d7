billiards_bench(NAME replay_save SOURCE replay_save_bench.cpp DEPS game_replay)
