#ifndef KRO_COMMAND_LINE_H
#define KRO_COMMAND_LINE_H

#include <array>
#include <optional>
#include <string>
#include <vector>

// What the demo's command line asks for, once read and checked.
struct kroCommandLineOptions {
    // 1 to kroPresetCount: the preset shown first.
    int d_preset = 1;
    // Frames to draw before the program ends with status 0; 0 runs until the user quits.
    int d_frames = 0;
    // Where the last frame goes as a PNG picture; empty for none. Only with d_frames.
    std::string d_screenshot;
    // The frame cap in frames a second, 0 for none; unset leaves the choice to the program
    // (vertical sync where the driver offers it, a cap otherwise).
    std::optional<int> d_framesPerSecond;
    // The live panel shown from the first frame (H and F1 still hide it).
    bool d_panel = false;
    // The scene's clock paused from the first frame, at time 0 unless d_time says otherwise.
    bool d_paused = false;
    // The scene's time at the first frame, in seconds (0 to kMaxTime): the wave at that time and
    // the automatic turn at −30 degrees a second of it. Unset: the clock's own time.
    std::optional<double> d_time;
    // Where --export writes the preset as a glTF file; empty for none. The program then opens
    // no window and ends.
    std::string d_export;
    // The shape values the preset starts with, unset for its own, in the order of kroShapeValue
    // (base radius, length, bone length ratio, bone radius ratio): finite numbers, clamped as
    // the keys clamp them (by kroDemoScene::setShape) once they are used.
    std::array<std::optional<double>, 4> d_shape;
};

// The demo's command line, read without any side effect, so that it can be checked (and help
// given) before a display is opened. GLUT's own options (-display NAME, -geometry WxH+X+Y, -iconic,
// -direct, -indirect, -sync, -gldebug) are set aside in order, with their values, for glutInit;
// a -geometry value must be one X reads, with sides up to kMaxWindowSide, and one without a
// size gets the window's usual size. GLUT's options also take "=VALUE" (-geometry=WxH).
// Every other argument is the demo's. Options take their value as the next argument or after
// '=' (--preset 2, --preset=2); given twice, the later one counts. The first of an error,
// --help and --version met from the left decides what the program does.
class kroCommandLine {
public:
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    // The window's size unless -geometry sets one.
    static constexpr int kWindowWidth = 640;
    static constexpr int kWindowHeight = 480;
    // The largest width or height -geometry may give; a driver whose viewport cannot be as
    // large is checked once the window's context exists.
    static constexpr unsigned kMaxWindowSide = 16384;
    // The latest --time, in seconds: about eleven and a half days.
    static constexpr double kMaxTime = 1.0e6;

    // The arguments after the program's name.
    explicit kroCommandLine(const std::vector<std::string>& arguments);

    Action action() const { return d_action; }
    // Run: the options read.
    const kroCommandLineOptions& options() const { return d_options; }
    // Run: GLUT's options with their values, in the order given.
    const std::vector<std::string>& glutArguments() const { return d_glutArguments; }
    // Fail: one line saying what is wrong, without the program's name or a line end; what it
    // quotes of the arguments has its control characters escaped (kroPrintable).
    const std::string& error() const { return d_error; }

    // The help text, several lines ending with a line end.
    static std::string usage(const std::string& programName);
    // "tarvik " and the version, ending with a line end.
    static std::string version();

private:
    bool fail(const std::string& error);
    bool parseOption(const std::string& name, const std::string& value);

    Action d_action = Action::Run;
    kroCommandLineOptions d_options;
    std::vector<std::string> d_glutArguments;
    std::string d_error;
};

#endif
