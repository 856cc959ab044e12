#ifndef KRO_OFFSCREEN_FRAME_H
#define KRO_OFFSCREEN_FRAME_H

#include <GL/gl.h>

// A framebuffer of the program's own (GL_EXT_framebuffer_object): a colour buffer of 8 bits a
// channel and a depth buffer, drawn into instead of the window. What is drawn there does not
// depend on the window being seen: the window's own buffers may keep nothing of the parts that
// are covered or off the screen. Needs a current context; the object's buffers belong to it.
class kroOffscreenFrame {
public:
    kroOffscreenFrame() = default;
    // As release: the window's framebuffer bound again when this object holds buffers, and
    // they are deleted.
    ~kroOffscreenFrame();
    kroOffscreenFrame(const kroOffscreenFrame&) = delete;
    kroOffscreenFrame& operator=(const kroOffscreenFrame&) = delete;
    // The buffers move with the object; the one moved from holds none.
    kroOffscreenFrame(kroOffscreenFrame&& other) noexcept;
    kroOffscreenFrame& operator=(kroOffscreenFrame&& other) noexcept;

    // Whether the current context offers GL_EXT_framebuffer_object.
    static bool offered();
    // Makes buffers of width x height (at least 1 each) and binds them for drawing and
    // reading. False, with the window's framebuffer still bound and nothing left made, when
    // the context offers no such framebuffer or cannot make one of that size.
    bool bind(int width, int height);
    bool bound() const { return d_framebuffer != 0; }
    // The window's framebuffer bound again and the buffers deleted.
    void release();

private:
    GLuint d_framebuffer = 0;
    GLuint d_colour = 0;
    GLuint d_depth = 0;
};

#endif
