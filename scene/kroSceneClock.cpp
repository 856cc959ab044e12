#include "scene/kroSceneClock.h"

void kroSceneClock::update(double wallSeconds, float wallDelta) {
    const double before = d_time;
    if (d_anchorPending) {
        d_anchorWall = wallSeconds;
        d_anchorPending = false;
    }
    if (d_paused) {
        d_time = d_anchorTime + d_steps * kStepSeconds;
        d_elapsed = static_cast<float>(d_time - before);
    } else {
        d_time = d_anchorTime + (wallSeconds - d_anchorWall) * d_speed;
        // From the frame clock's own delta, so that at speed 1 it is that delta to the bit.
        d_elapsed = static_cast<float>(d_speed * wallDelta);
    }
    if (d_jumped) {
        d_elapsed = 0.0f;
        d_jumped = false;
    }
    d_updated = true;
    d_lastWall = wallSeconds;
}

void kroSceneClock::pause() {
    if (d_paused)
        return;
    d_anchorTime = d_time;
    d_steps = 0;
    d_paused = true;
}

void kroSceneClock::resume() {
    if (!d_paused)
        return;
    d_anchorTime += d_steps * kStepSeconds;
    d_steps = 0;
    d_paused = false;
    // Wall time that passed while paused is not the scene's: running goes on from the last
    // frame's reading, or from the first frame's when there was none yet.
    d_anchorWall = d_lastWall;
    d_anchorPending = !d_updated;
}

void kroSceneClock::togglePause() {
    if (d_paused)
        resume();
    else
        pause();
}

void kroSceneClock::step(int frames) {
    pause();
    // A scene has no time before 0, as a time given to start at has none: a step back stops
    // there (or where it stands, set before 0 by its owner).
    const double now = d_anchorTime + d_steps * kStepSeconds;
    if (frames < 0 && now + frames * kStepSeconds < 0.0) {
        d_anchorTime = now < 0.0 ? now : 0.0;
        d_steps = 0;
        return;
    }
    d_steps += frames;
}

void kroSceneClock::setSpeed(double speed) {
    const double clamped = speed > kMaxSpeed ? kMaxSpeed : (speed >= kMinSpeed ? speed : kMinSpeed);
    if (clamped == d_speed)
        return;
    if (!d_paused && d_updated) {
        d_anchorTime = d_time;
        d_anchorWall = d_lastWall;
    }
    d_speed = clamped;
}

void kroSceneClock::setTime(double seconds) {
    d_anchorTime = seconds;
    d_steps = 0;
    d_anchorPending = !d_paused;
    d_jumped = true;
}
