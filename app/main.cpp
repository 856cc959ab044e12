#include "app/Tarvik.h"

#include <GL/freeglut.h>

int main(int argc, char** argv) {
    path = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    glutInitWindowPosition(10, 50);
    d_mainWindowID = glutCreateWindow(path.c_str());
    glutSetWindowTitle("Tarvik - Just another bone demo...");
    init();
    glutMainLoop();
    return 0;
}
