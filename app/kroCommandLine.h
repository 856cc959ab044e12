#ifndef KRO_COMMAND_LINE_H
#define KRO_COMMAND_LINE_H

#include "demo/kroControl.h"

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
    // The values the controls with an option start with, in the order of the controls' table,
    // unset for the scene's own: a number as given (finite; the control clamps it once it is
    // used), a switch as 1, a choice as the index of its word.
    std::vector<std::optional<double>> d_controls;

    // The value given for control index of the table read; unset when none was.
    std::optional<double> control(size_t index) const {
        return index < d_controls.size() ? d_controls[index] : std::nullopt;
    }
};

// One of the command line's own options; the controls' options (kroControlOption) come with
// their controls. --help is written from these rows.
struct kroOption {
    enum class Kind {
        Integer,  // a whole decimal number from d_low to d_high
        Seconds,  // a plain decimal number of seconds, 0 to kroCommandLine::kMaxTime
        FileName, // any text but an empty one
        Switch,   // no value
        Help,     // no value; shows the help
        Version,  // no value; shows the version
        Controls, // not an option: where the controls' options stand in the help
    };
    const char* d_name;
    const char* d_alias; // another spelling ("-h"), or null
    const char* d_value; // the value's name in the help, or null for none
    Kind d_kind;
    int d_low;
    int d_high;
    // Integer: what its value is, for the error ("a preset number").
    const char* d_what;
    std::string d_help;
    // Takes what was read: the number of an Integer or Seconds option, the text of a FileName.
    void (*d_store)(kroCommandLineOptions& options, double number, const std::string& text);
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

    // The arguments after the program's name, read with the options of the controls given and
    // the command line's own.
    explicit kroCommandLine(const std::vector<std::string>& arguments,
                            kroTableRows<kroControl> controls = kroControls(),
                            kroTableRows<kroOption> options = ownOptions());

    Action action() const { return d_action; }
    // Run: the options read.
    const kroCommandLineOptions& options() const { return d_options; }
    // Run: GLUT's options with their values, in the order given.
    const std::vector<std::string>& glutArguments() const { return d_glutArguments; }
    // Fail: one line saying what is wrong, without the program's name or a line end; what it
    // quotes of the arguments has its control characters escaped (kroPrintable).
    const std::string& error() const { return d_error; }

    // The help text, several lines ending with a line end: the options of the controls given
    // and the command line's own, and the keys and mouse.
    static std::string usage(const std::string& programName,
                             kroTableRows<kroControl> controls = kroControls(),
                             kroTableRows<kroOption> options = ownOptions());
    // The command line's own options, in the help's order.
    static kroTableRows<kroOption> ownOptions();
    // "tarvik " and the version, ending with a line end.
    static std::string version();

private:
    bool fail(const std::string& error);
    bool parseOption(const kroOption& option, const std::string& value);
    bool parseControl(const kroControl& control, size_t index, const std::string& value);

    Action d_action = Action::Run;
    kroCommandLineOptions d_options;
    std::vector<std::string> d_glutArguments;
    std::string d_error;
};

#endif
