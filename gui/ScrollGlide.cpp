/*
 * Eases a scroll offset towards its target by repeated fractions of the remaining distance, and
 * limits the rate setting that drives it.
 */
#include "gui/ScrollGlide.h"

#include <algorithm>
#include <cmath>

float SaneScrollRate(float setting)
{
    if (!(setting >= 0.0f)) // NaN fails every comparison
        return 1.0f;
    return std::min(setting, 10.0f);
}

bool GlideAxis(double &current, double target, double rate, double dt, int steps, double closeEnough,
               bool jumpWhenSlow)
{
    bool moving = false;
    // With rate 5 and dt 0.02 the factor is 0.1: from 0 towards 100 the steps reach 10, then 19.
    double const factor = std::min(1.0, rate * dt);
    for (int i = 0; i < steps; ++i) {
        if (std::fabs(target - current) < closeEnough || (jumpWhenSlow && rate < 0.1) || factor >= 1.0) {
            current = target;
            break;
        }
        current += factor * (target - current);
        moving = true;
    }
    current = std::max(0.0, current);
    return moving && current != target;
}
