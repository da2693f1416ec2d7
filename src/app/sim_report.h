// billiards-sim report and bench: the tuning figures of the table against their targets, and the
// simulation speed of a full-power four-ball stroke.
#pragma once

#include "game/scenes/table_sim.h"

// Prints the figures; returns whether every target was met.
bool PrintTuningReport(TableSim& sim, bool verbose, bool quick = false);
// Prints simulated seconds per wall-clock second over `strokes` strokes.
void PrintBench(TableSim& sim, int strokes);
