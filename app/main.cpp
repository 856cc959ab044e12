#include "app/Tarvik.h"
#include "app/kroCommandLine.h"
#include "app/kroDemoRun.h"
#include "app/kroDisplayCheck.h"
#include "app/kroGltfCommand.h"
#include "app/kroOffscreenFrame.h"
#include "app/kroPanel.h"
#include "app/kroSwapControl.h"
#include "io/kroOutput.h"
#include "io/kroStandardDescriptors.h"
#include "io/kroTexturePaths.h"

#include <GL/freeglut.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

int usageError(const std::string& error) {
    std::fprintf(stderr, "tarvik: %s\nTry 'tarvik --help'.\n", error.c_str());
    return kExitUsage;
}

// Help and the version on the standard output: status 0, or 1 and the reason when they could
// not all be written (a full disk, a closed pipe).
int printOut(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return 0;
    const std::string error = kroOutput::cannotWrite("-", std::strerror(errno));
    std::fprintf(stderr, "tarvik: %s\n", error.c_str());
    return kExitFailure;
}

// The value of the last -display among GLUT's options, as glutInit takes it; empty for none.
std::string displayName(const std::vector<std::string>& glutArguments) {
    std::string name;
    for (size_t i = 0; i + 1 < glutArguments.size(); ++i)
        if (glutArguments[i] == "-display")
            name = glutArguments[i + 1];
    return name;
}
} // namespace

int main(int argc, char** argv) {
    if (!kroOpenStandardDescriptors())
        return kExitFailure;
    path = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    // The demo's own options are checked before GLUT opens the display, so that help, the
    // version and a usage error need no X server and never show a window.
    const kroCommandLine commandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
    switch (commandLine.action()) {
    case kroCommandLine::Action::ShowHelp:
        return printOut(kroCommandLine::usage("tarvik"));
    case kroCommandLine::Action::ShowVersion:
        return printOut(kroCommandLine::version());
    case kroCommandLine::Action::Fail:
        return usageError(commandLine.error());
    case kroCommandLine::Action::Run:
        break;
    }

    // The export needs no display: no window is opened and GL is never called.
    if (!commandLine.options().d_export.empty())
        return kroRunExport(commandLine.options(), kroTexturePaths(path));

    // GLUT gets its own options only; the size and position are set first so that -geometry
    // can override them.
    std::vector<std::string> glutArguments = commandLine.glutArguments();
    const std::string screenError = kroDisplayError(displayName(glutArguments));
    if (!screenError.empty()) {
        std::fprintf(stderr, "tarvik: %s\n", screenError.c_str());
        return kExitFailure;
    }
    char fallbackName[] = "tarvik";
    std::vector<char*> glutArgv{argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName};
    for (std::string& argument : glutArguments)
        glutArgv.push_back(argument.data());
    glutArgv.push_back(nullptr);
    int glutArgc = static_cast<int>(glutArgv.size()) - 1;
    glutInitWindowSize(kroCommandLine::kWindowWidth, kroCommandLine::kWindowHeight);
    glutInitWindowPosition(10, 50);
    glutInit(&glutArgc, glutArgv.data());
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    d_mainWindowID = glutCreateWindow(path.c_str());
    glutSetWindowTitle("Tarvik - Just another bone demo...");
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    const int width = glutGet(GLUT_INIT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_INIT_WINDOW_HEIGHT);
    const kroCommandLineOptions& options = commandLine.options();
    std::string sizeError = kroViewportSizeError(width, height, maxViewport[0], maxViewport[1]);
    if (sizeError.empty() && !options.d_screenshot.empty() && kroOffscreenFrame::offered())
        sizeError = kroScreenshotSizeError(width, height, kroOffscreenFrame::largestWidth(),
                                           kroOffscreenFrame::largestHeight());
    if (!sizeError.empty())
        return usageError(sizeError);

    const bool verticalSync = kroSwapControl::setInterval(options.d_framesPerSecond ? 0 : 1);
    d_demoRun = kroDemoRun(options, kroDemoRun::frameCap(options, verticalSync));
    init();
    demoPanel()->setVisible(options.d_panel);
    glutMainLoop();
    return 0;
}
