#ifndef TARVIK_H
#define TARVIK_H

#include "app/kroDemoRun.h"
#include "bones/kroBoneSystem.h"
#include "bones/kroTentacle.h"
#include "demo/kroDemoScene.h"
#include "image/kroTextureObject.h"
#include "scene/kroQuatCamera.h"
#include "scene/kroTimeBase.h"

#include <string>

class kroDemoInput;
class kroPanel;

// The demo's state: plain globals shared by the GLUT callbacks, all used on the GLUT thread. The
// scene (demoScene()) keeps its shown preset and view turn in these globals, so changing either
// the scene or the globals changes both.

extern int d_mainWindowID;
// The first five presets, created by the first frame and never freed.
extern kroTentacle* d_pTentacle1;
extern kroTentacle* d_pTentacle2;
extern kroTentacle* d_pTentacle3;
extern kroTentacle* d_pTentacle4;
extern kroTentacle* d_pTentacle5;
// The shown and edited preset; null until the first frame has created the scene.
extern kroBoneSystem* d_pBoneSystem;
extern bool d_autoRotate;
// Degrees about the vertical axis.
extern float d_viewAngle;
extern float d_autoViewAngle;
extern kroQuatCamera d_camera;
// One frame of this clock is one second; it counts from program start, in real time unless a test
// has restarted it on a clock of its own (restartDemoClock).
extern kroTimeBase d_timeBase;
// Shared by the five presets; created by the first frame and never freed.
extern kroTextureObject* d_pTexture;
// The program's own path as started, of any length; only its directory is used.
extern std::string path;
// The command line's part in the loop: first preset, frame cap, end and screenshot.
extern kroDemoRun d_demoRun;

// The GLUT callbacks and their set-up. All need the main window's context to be current.
void init();
void uninit();
void processExitKey();
void reshapeFunc(int width, int height);
// A run that ends after a number of frames draws every frame from idleFunc, whether or not the
// window can be seen; any other draws from displayFunc, as GLUT asks for it.
void idleFunc();
void displayFunc();
// One whole frame, as displayFunc draws it: the scene created by the first, the frame and the
// panel drawn, the buffers swapped, the run ended after its last frame.
void showFrame();
// A key goes to the panel first; what it does not take is the key table's (kroKeyBindings).
void keyboardFunc(unsigned char key, int x, int y);
void specialFunc(int key, int x, int y);

// The live panel and the mouse, as kroDemoInput handles them; the frame owns it (demoInput()).
void keyboardUpFunc(unsigned char key, int x, int y);
void specialUpFunc(int key, int x, int y);
void mouseFunc(int button, int state, int x, int y);
void motionFunc(int x, int y);
void passiveMotionFunc(int x, int y);
void mouseWheelFunc(int wheel, int direction, int x, int y);
kroDemoInput& demoInput();
// True when the panel takes the key: any while it has the keyboard.
bool panelTakesKey(unsigned char key, int x, int y);
// Made by init, for the current window, hidden; destroyed by uninit while the window's context
// still exists. Null outside.
void createPanel();
void destroyPanel();
kroPanel* demoPanel();
void reshapePanel(int width, int height);
// The camera's distance from the vertical axis: 20 until the wheel turns.
float cameraRadius();

// The parts of displayFunc, for tests and benchmarks that drive the demo without its loop.

// The scene the globals show: every preset, the shown one, the view turn and what keys or a panel
// may change. Null until the first frame has created it; never freed.
kroDemoScene* demoScene();
// Starts d_timeBase again, counting from now, on msSource (milliseconds; real time when null):
// a test sets the time each frame sees instead of waiting for it.
void restartDemoClock(int (*msSource)());

// Reads the texture from the first of kroTexturePaths(path) that holds one, uploads it and builds
// the scene, showing the first preset. False, with nothing created and the paths tried written
// to standard error, when none can be read.
bool createScene();
// One frame into the back buffer, without the swap: the clock, the scene's advance (wave and
// turn), then camera, light, the shown tentacle and the parameter bars. Needs the scene.
void drawFrame();
// Seconds of a steady clock, for frame times.
double frameClock();
// The frame's figures (frameStart from frameClock, to now) and the panel over the frame, when
// it is shown, applying what the user changed on it to the scene.
void drawPanel(double frameStart);

#endif
