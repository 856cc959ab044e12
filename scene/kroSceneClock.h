#ifndef KRO_SCENE_CLOCK_H
#define KRO_SCENE_CLOCK_H

// The time a scene shows, in double seconds, driven once a frame by the frame clock's reading:
// it runs at a speed (0.1 to 4 times real time), pauses, steps by whole frames of 1/60 s and
// can be set to any time. Everything that moves with time (the wave, the automatic turn) reads
// it, so pausing stops all of it together.
//
// Running at speed 1, never paused, stepped or set, time() is exactly the frame clock's reading
// and elapsed() exactly its delta: the scene moves as it would on the frame clock itself. Steps
// are counted in whole frames since the scene stopped, so a step forward and one back give the
// time before them exactly, and no step is rounded to the frame clock's milliseconds.
//
// A change made between frames (pause, step, speed, time) shows from the next update on. Not
// thread-safe.
class kroSceneClock {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    static constexpr double kMinSpeed = 0.1;
    static constexpr double kMaxSpeed = 4.0;

    // One frame: wallSeconds is the frame clock's time in seconds, wallDelta its seconds since
    // its previous frame (0 on its first). Works out time() and elapsed() for the frame.
    void update(double wallSeconds, float wallDelta);

    // Scene seconds at the last update; 0 before the first.
    double time() const { return d_time; }
    // Scene seconds from the update before to the last one: the frame clock's delta times the
    // speed while running, the steps taken while paused, 0 for a frame that set the time or
    // started running again.
    float elapsed() const { return d_elapsed; }

    bool paused() const { return d_paused; }
    // Holds the time reached at the last update.
    void pause();
    // Runs on from the time reached, without a jump.
    void resume();
    void togglePause();
    // Pauses (if running) and moves the time by frames × kStepSeconds, either way; a step back
    // that would pass 0 stops at 0 (a time set below 0 stays).
    void step(int frames);

    // Clamped to kMinSpeed to kMaxSpeed (NaN counts as below); running goes on from the time
    // reached, without a jump.
    void setSpeed(double speed);
    double speed() const { return d_speed; }

    // The time from the next update on, paused or running from there; elapsed() is 0 for that
    // update (a jump is no passing of time).
    void setTime(double seconds);

private:
    // Running: time = d_anchorTime + (wall − d_anchorWall) × d_speed, d_anchorWall being taken
    // from the next update when d_anchorPending. Paused: time = d_anchorTime + d_steps frames.
    double d_anchorTime = 0.0;
    double d_anchorWall = 0.0;
    bool d_anchorPending = false;
    int d_steps = 0;
    bool d_paused = false;
    bool d_jumped = false;
    double d_speed = 1.0;

    bool d_updated = false;
    double d_lastWall = 0.0;
    double d_time = 0.0;
    float d_elapsed = 0.0f;
};

#endif
