#ifndef KRO_OFFSCREEN_FRAME_H
#define KRO_OFFSCREEN_FRAME_H

#include <GL/gl.h>

// A framebuffer of the program's own (GL_EXT_framebuffer_object): a colour buffer of 8 bits a
// channel and a depth buffer, drawn into instead of the window. What is drawn there does not
// depend on the window being seen: the window's own buffers may keep nothing of the parts that
// are covered or off the screen. Needs a current context; the object's buffers belong to it.
//
// The picture is drawn top-down (GL_ARB_clip_control's upper left origin): the driver keeps a
// window's rows from the top and a framebuffer object's from the bottom, and rasterises and
// interpolates in the rows' own order, so that only a frame drawn top-down here has the very
// pixels of the same frame drawn into the window. Row 0 of the buffers is the picture's top.
// What is drawn in window coordinates must follow: a viewport or scissor box that is not
// symmetric about the middle row, and glBitmap's rows, which still go upwards in memory.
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

    // Rows above the picture's height, kept free for text drawn there first (kroBitmapText).
    static constexpr int kSpareRows = 64;

    // Whether the current context offers GL_EXT_framebuffer_object and GL_ARB_clip_control.
    static bool offered();
    // The largest picture bind can be asked for in the current context, which offers such a
    // framebuffer: the renderbuffers' largest side, less the spare rows in height.
    static int largestWidth();
    static int largestHeight();
    // Makes buffers for a picture of width x height (at least 1 each), binds them for drawing
    // and reading and sets the upper left clip origin. False, with the window's framebuffer
    // still bound and nothing left made, when the context offers no such framebuffer or cannot
    // make one of that size.
    bool bind(int width, int height);
    bool bound() const { return d_framebuffer != 0; }
    // The window's framebuffer bound again, the lower left origin set again and the buffers
    // deleted.
    void release();

    // Whether the current context draws top-down into such a framebuffer now.
    static bool drawsTopDown();
    // The clip origin, GL_LOWER_LEFT or GL_UPPER_LEFT, for something that must be placed as
    // in the window while drawsTopDown().
    static void setClipOrigin(GLenum origin);

private:
    GLuint d_framebuffer = 0;
    GLuint d_colour = 0;
    GLuint d_depth = 0;
};

#endif
