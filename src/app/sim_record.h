// billiards-sim record: one stroke through the shot stream's recorder, every record written as sent.
#pragma once

#include <string>

#include "game/scenes/table_sim.h"

// Plays the stroke, records it and writes DIR/0001.bin ...; prints a summary. Returns the exit code.
int RecordStroke(TableSim& sim, ShotSpec spec, const std::string& outDir);
