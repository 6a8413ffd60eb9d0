// The glide of scrolled widgets: each frame the shown offset eases towards its target at
// the pace of the "ScrollRate" preference, in steps that never pass the target.
#pragma once

// "ScrollRate" made safe: NaN or negative gives the default 1, and the rest is cut to
// 0..10 (the glide's own factor then stays well below overshooting in normal frames).
float SaneScrollRate(float setting);

// Up to `steps` steps of min(1, rate x dt) of the remaining distance, so the offset
// approaches the target from one side and never passes it. Within closeEnough of the
// target, or with a rate below 0.1 when jumpWhenSlow, the target is reached at once. A
// negative offset becomes 0. True while still moving (the frame pacer keeps drawing).
bool GlideAxis(double &current, double target, double rate, double dt, int steps, double closeEnough,
               bool jumpWhenSlow);
