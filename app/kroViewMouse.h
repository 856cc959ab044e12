#ifndef KRO_VIEW_MOUSE_H
#define KRO_VIEW_MOUSE_H

// What the mouse does to the view, without GL or GLUT: a drag with the left button turns the
// tentacle about the vertical as the view keys do, the wheel moves the camera along its line of
// sight in steps of a fixed ratio between a nearest and a farthest radius. Window coordinates
// are pixels from the left.
class kroViewMouse {
public:
    // Degrees of view angle for a pointer moved one pixel to the right.
    static constexpr float kDegreesPerPixel = 0.5f;
    static constexpr float kDefaultRadius = 20.0f;
    // Each notch towards the user takes the camera this much farther out.
    static constexpr double kNotchRatio = 1.1;
    // 7.7 and 83.5 world units: nearer, the default tentacle's cap would pass the near plane;
    // farther, it shrinks to a few pixels.
    static constexpr int kNearestNotch = -10;
    static constexpr int kFarthestNotch = 15;

    // The left button went down at x: a drag starts there.
    void press(int x);
    void release() { d_dragging = false; }
    bool dragging() const { return d_dragging; }
    // The pointer is at x now: the degrees to add to the view angle since the last position, 0
    // when no drag is under way.
    float dragTo(int x);

    // One wheel notch: +1 (away from the user) brings the camera nearer, -1 takes it farther.
    // False when the camera is already at that bound and nothing changed.
    bool wheel(int direction);
    // The camera's distance from the vertical axis; exactly kDefaultRadius until the wheel turns,
    // and again after as many notches back.
    float cameraRadius() const;
    int notch() const { return d_notch; }

private:
    bool d_dragging = false;
    int d_lastX = 0;
    int d_notch = 0;
};

#endif
