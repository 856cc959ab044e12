#include "tests/support/kroGLContext.h"

#include "math/kroAssert.h"

#include <GL/freeglut.h>

#include <dlfcn.h>
#include <link.h>

namespace {
void displayNothing() {}

// The GL driver is unloaded at exit before LeakSanitizer looks, and allocations it keeps for
// itself would then show as leaks from an unknown module that no suppression can name. Pinning
// every library loaded so far keeps them attributable to the driver; the project's own leaks
// are still reported.
void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* pInfo, size_t, void*) {
            if (pInfo->dlpi_name && pInfo->dlpi_name[0] != '\0')
                dlopen(pInfo->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
} // namespace

void kroGLContext::ensure(int width, int height) {
    static int window = 0;
    static int createdWidth = 0;
    static int createdHeight = 0;
    if (window != 0) {
        KRO_ASSERT(width == createdWidth && height == createdHeight);
        glutSetWindow(window);
        return;
    }
    if (!glutGet(GLUT_INIT_STATE)) {
        int argc = 1;
        char name[] = "tarvik-gl";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
    }
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    window = glutCreateWindow("tarvik-gl");
    createdWidth = width;
    createdHeight = height;
    glutDisplayFunc(displayNothing);
    glutHideWindow();
    glutMainLoopEvent();
    pinLoadedLibraries();
    glViewport(0, 0, width, height);
}
