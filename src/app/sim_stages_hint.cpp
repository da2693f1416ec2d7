/*
 * Turns a clearing stroke and its traits into one or two sentences. One chain of tests picks how
 * the stroke starts, a second adds at most one tip, and the first match wins in both.
 */
#include "sim_stages_hint.h"

#include <cmath>

std::string StageHint(const StageStroke& s, const SolutionTraits& t, const std::string& kind) {
    const char* ball = t.firstBall == 2 ? "the red" : "the yellow";
    const char* side = s.spinX > 0 ? "Right-hand" : "Left-hand";
    std::string first;
    if (t.bank >= 3) {
        first = std::string("Three cushions first, from the ") + (t.firstCushion == 2 ? "short" : "long") +
                " one, then both balls";
    } else if (t.bank == 2) {
        first = "Two cushions before you touch a ball";
    } else if (t.bank == 1) {
        first =
            std::string("Bank off the ") + (t.firstCushion == 2 ? "short" : "long") + " cushion into " + ball;
    } else if (t.needsSide) {
        first = std::string(side) + " side spin carries it round";
    } else {
        first = std::string("Take ") + ball + " first, then three cushions";
    }

    std::string second;
    // With no bank, needsSide has already supplied the first sentence, so the bank test keeps it
    // from being said twice. The stroke outranks the layout: power 0.3 on a "corner" layout gives
    // "A soft stroke is enough". Kinds "long" and "open" have no tip, so second can stay empty.
    if (t.bank > 0 && t.needsSide)
        second = std::string(side) + " side spin carries it round";
    else if (s.power < 0.4)
        second = "A soft stroke is enough";
    else if (s.power > 0.9)
        second = "Strike firmly, it is a long way round";
    else if (s.spinY < -0.5)
        second = "Draw it back off the first ball";
    else if (s.spinY > 0.5)
        second = "Top spin keeps it running";
    else if (s.elevation > 10)
        second = "Raise the cue a little";
    else if (kind == "short")
        second = "The balls are close: go round the table";
    else if (kind == "corner")
        second = "Both balls wait in the corner";
    else if (kind == "cushion")
        second = "Mind the ball on the cushion";
    if (second.empty()) return first + ".";
    return first + ". " + second + ".";
}
