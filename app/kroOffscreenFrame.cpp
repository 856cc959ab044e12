/*
 * Creates a colour and a depth renderbuffer, attaches them to a framebuffer object and switches
 * the context's clip origin, so that drawing goes there top-down until release undoes it. bind
 * first releases what the object holds, then asks offered, which also checks the table of entry
 * points that bind and release call through. The three ids show ownership, 0 meaning none, while
 * s_topDown is shared by all objects and tells whether a bind has switched the origin. Creating
 * and deleting the buffers need the context current.
 */
#include "app/kroOffscreenFrame.h"

#include "app/kroGLExtensions.h"
#include "math/kroAssert.h"

#include <GL/glext.h>

#include <algorithm>

namespace {
// The extension's entry points, looked up in the current context's driver.
struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSEXTPROC d_genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSEXTPROC d_deleteFramebuffers;
    PFNGLBINDFRAMEBUFFEREXTPROC d_bindFramebuffer;
    PFNGLGENRENDERBUFFERSEXTPROC d_genRenderbuffers;
    PFNGLDELETERENDERBUFFERSEXTPROC d_deleteRenderbuffers;
    PFNGLBINDRENDERBUFFEREXTPROC d_bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEEXTPROC d_renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC d_framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC d_checkFramebufferStatus;
    // Belongs to GL_ARB_clip_control, not to the framebuffer extension, which is why offered asks
    // for both.
    PFNGLCLIPCONTROLPROC d_clipControl;
};

const FramebufferFunctions& functions() {
    // Filled by position, so the names must stand in the order of the struct's fields. The lookup
    // runs once, at the first call; later calls reuse the addresses.
    static const FramebufferFunctions table = {
        kroEntryPoint<PFNGLGENFRAMEBUFFERSEXTPROC>("glGenFramebuffersEXT"),
        kroEntryPoint<PFNGLDELETEFRAMEBUFFERSEXTPROC>("glDeleteFramebuffersEXT"),
        kroEntryPoint<PFNGLBINDFRAMEBUFFEREXTPROC>("glBindFramebufferEXT"),
        kroEntryPoint<PFNGLGENRENDERBUFFERSEXTPROC>("glGenRenderbuffersEXT"),
        kroEntryPoint<PFNGLDELETERENDERBUFFERSEXTPROC>("glDeleteRenderbuffersEXT"),
        kroEntryPoint<PFNGLBINDRENDERBUFFEREXTPROC>("glBindRenderbufferEXT"),
        kroEntryPoint<PFNGLRENDERBUFFERSTORAGEEXTPROC>("glRenderbufferStorageEXT"),
        kroEntryPoint<PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC>("glFramebufferRenderbufferEXT"),
        kroEntryPoint<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>("glCheckFramebufferStatusEXT"),
        kroEntryPoint<PFNGLCLIPCONTROLPROC>("glClipControl"),
    };
    return table;
}

bool complete(const FramebufferFunctions& table) {
    return table.d_genFramebuffers && table.d_deleteFramebuffers && table.d_bindFramebuffer &&
           table.d_genRenderbuffers && table.d_deleteRenderbuffers && table.d_bindRenderbuffer &&
           table.d_renderbufferStorage && table.d_framebufferRenderbuffer &&
           table.d_checkFramebufferStatus && table.d_clipControl;
}

// Set by bind, cleared by release: the one context that draws the program's frames has at most
// one such framebuffer bound, and asking GL for its clip origin is an error where it has none.
bool s_topDown = false;
} // namespace

bool kroOffscreenFrame::offered() {
    const char* const pExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The table is looked up only when both names are listed. complete then catches an entry point
    // that came back null, so bind need not test them one by one.
    return kroOffersExtension(pExtensions, "GL_EXT_framebuffer_object") &&
           kroOffersExtension(pExtensions, "GL_ARB_clip_control") && complete(functions());
}

kroOffscreenFrame::~kroOffscreenFrame() {
    release();
}

kroOffscreenFrame::kroOffscreenFrame(kroOffscreenFrame&& other) noexcept
    : d_framebuffer(other.d_framebuffer), d_colour(other.d_colour), d_depth(other.d_depth) {
    // With its ids at 0 the other object's destructor deletes nothing, so the buffers keep a
    // single owner.
    other.d_framebuffer = other.d_colour = other.d_depth = 0;
}

kroOffscreenFrame& kroOffscreenFrame::operator=(kroOffscreenFrame&& other) noexcept {
    // Without this test a self-move would delete the object's own buffers.
    if (this != &other) {
        release();
        d_framebuffer = other.d_framebuffer;
        d_colour = other.d_colour;
        d_depth = other.d_depth;
        other.d_framebuffer = other.d_colour = other.d_depth = 0;
    }
    return *this;
}

int kroOffscreenFrame::largestWidth() {
    // Starts at 0 because glGetIntegerv leaves it alone on an error.
    GLint side = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &side);
    return side;
}

int kroOffscreenFrame::largestHeight() {
    // A side of 4096 leaves 4032 rows; a side below 64 gives 0 rather than a negative height.
    return std::max(0, largestWidth() - kSpareRows);
}

bool kroOffscreenFrame::bind(int width, int height) {
    KRO_ASSERT(width > 0 && height > 0);
    release();
    if (!offered())
        return false;
    const FramebufferFunctions& gl = functions();
    // A failed allocation is left for the status check to find; errors from before are not
    // this object's.
    gl.d_genRenderbuffers(1, &d_colour);
    gl.d_bindRenderbuffer(GL_RENDERBUFFER_EXT, d_colour);
    // Both buffers get the spare rows, as this extension wants attachments of equal size: a
    // picture of 640 x 480 takes 640 x 544.
    gl.d_renderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height + kSpareRows);
    gl.d_genRenderbuffers(1, &d_depth);
    gl.d_bindRenderbuffer(GL_RENDERBUFFER_EXT, d_depth);
    gl.d_renderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height + kSpareRows);
    gl.d_bindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
    gl.d_genFramebuffers(1, &d_framebuffer);
    gl.d_bindFramebuffer(GL_FRAMEBUFFER_EXT, d_framebuffer);
    gl.d_framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                 d_colour);
    gl.d_framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 d_depth);
    if (gl.d_checkFramebufferStatus(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
        release();
        return false;
    }
    // Switched last, so that a failed bind has no origin to set back. The depth range stays GL's
    // default, so projection matrices need no change.
    gl.d_clipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    s_topDown = true;
    return true;
}

void kroOffscreenFrame::release() {
    // An empty object makes no GL call, so it can be destroyed without a context or where the
    // entry points are null.
    if (d_framebuffer == 0 && d_colour == 0 && d_depth == 0)
        return;
    const FramebufferFunctions& gl = functions();
    if (s_topDown) {
        // The clip origin is the context's state, not the framebuffer's: left at the upper left,
        // it would turn the window's frames upside down.
        gl.d_clipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        s_topDown = false;
    }
    gl.d_bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    if (d_framebuffer != 0)
        gl.d_deleteFramebuffers(1, &d_framebuffer);
    if (d_colour != 0)
        gl.d_deleteRenderbuffers(1, &d_colour);
    if (d_depth != 0)
        gl.d_deleteRenderbuffers(1, &d_depth);
    // Zeroed ids make a second release do nothing and bound() return false.
    d_framebuffer = d_colour = d_depth = 0;
}

bool kroOffscreenFrame::drawsTopDown() {
    return s_topDown;
}

// Changes only GL's state: s_topDown stays true, so drawsTopDown() does not show a lower left
// origin set here, and the caller has to set GL_UPPER_LEFT again before drawing top-down goes on.
void kroOffscreenFrame::setClipOrigin(GLenum origin) {
    KRO_ASSERT(s_topDown);
    functions().d_clipControl(origin, GL_NEGATIVE_ONE_TO_ONE);
}
