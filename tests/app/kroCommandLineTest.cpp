/*
 * Checks how kroCommandLine turns a list of arguments into an action, options, arguments for GLUT
 * or a one-line error, and what its help text says. Most tests walk a table of cases: each row is
 * parsed by a new kroCommandLine, its action is checked first, and then the options or the error
 * are compared with the row. An option left out is written in the tables as a value the parser
 * refuses, or as NaN. Expected preset ranges are built from kroPresetCount and control indices are
 * looked up by name, so the tests follow those tables when they grow or are reordered.
 */
#include "app/kroCommandLine.h"

#include "app/kroKeyTable.h"
#include "demo/kroPreset.h"
#include "tests/app/kroExtraControls.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {
using Action = kroCommandLine::Action;
using Arguments = std::vector<std::string>;

// The arguments as a failure's trace shows them, each quoted, so that an empty one shows too.
std::string shown(const Arguments& arguments) {
    std::string text = "arguments";
    for (const std::string& argument : arguments)
        text += " '" + argument + "'";
    return text;
}

TEST(kroCommandLine, NoArgumentsRunTheDemoAsItAlwaysStarted) {
    const kroCommandLine line({});
    ASSERT_EQ(line.action(), Action::Run);
    EXPECT_EQ(line.options().d_preset, 1);
    // --frames accepts 1 and up, so 0 can only mean that the option was not given.
    EXPECT_EQ(line.options().d_frames, 0);
    EXPECT_TRUE(line.options().d_screenshot.empty());
    // The frame rate is optional rather than 0 by default, because --fps 0 is a value a user may
    // give.
    EXPECT_FALSE(line.options().d_framesPerSecond.has_value());
    EXPECT_TRUE(line.glutArguments().empty());
}

TEST(kroCommandLine, ReadsEveryOptionInBothSpellings) {
    struct Case {
        Arguments d_arguments;
        int d_preset;
        int d_frames;
        std::string d_screenshot;
        int d_framesPerSecond; // −1: unset
    };
    // The highest preset comes from the table's size, but other rows name presets up to 5
    // outright, so this test needs at least five presets.
    const std::string last = std::to_string(kroPresetCount);
    const Case cases[] = {
        {{"--preset", "1"}, 1, 0, "", -1},
        {{"--preset", last}, kroPresetCount, 0, "", -1},
        {{"--preset=3"}, 3, 0, "", -1},
        {{"--frames", "30"}, 1, 30, "", -1},
        {{"--frames=1"}, 1, 1, "", -1},
        {{"--frames", "2147483647"}, 1, 2147483647, "", -1},
        {{"--fps", "0"}, 1, 0, "", 0},
        {{"--fps=1000"}, 1, 0, "", 1000},
        {{"--fps", "60"}, 1, 0, "", 60},
        {{"--frames", "5", "--screenshot", "out.png"}, 1, 5, "out.png", -1},
        // A file name may look like anything, '=' and leading dashes included.
        {{"--screenshot=a=b.png", "--frames=2"}, 1, 2, "a=b.png", -1},
        {{"--screenshot", "--odd.png", "--frames", "2"}, 1, 2, "--odd.png", -1},
        {{"--screenshot=--paused", "--frames", "2"}, 1, 2, "--paused", -1},
        {{"--screenshot", "-", "--frames", "2"}, 1, 2, "-", -1},
        // The later of two counts.
        {{"--preset", "2", "--preset", "4"}, 4, 0, "", -1},
        {{"--preset", "5", "--frames", "30", "--screenshot", "x.png", "--fps", "0"},
         5,
         30,
         "x.png",
         0},
    };
    // Each row lists the whole result, so an option that also changed another one's value would
    // fail here. Rows with a screenshot give --frames too, as a screenshot alone is refused.
    for (const Case& entry : cases) {
        SCOPED_TRACE(shown(entry.d_arguments));
        const kroCommandLine line(entry.d_arguments);
        // An ASSERT leaves the test at the first row that is not accepted and prints the parser's
        // own error; the EXPECTs below let the remaining rows run.
        ASSERT_EQ(line.action(), Action::Run) << line.error();
        EXPECT_EQ(line.options().d_preset, entry.d_preset);
        EXPECT_EQ(line.options().d_frames, entry.d_frames);
        EXPECT_EQ(line.options().d_screenshot, entry.d_screenshot);
        // -1 can stand for unset because --fps refuses negative numbers, so no accepted rate is
        // mistaken for it.
        EXPECT_EQ(line.options().d_framesPerSecond.value_or(-1), entry.d_framesPerSecond);
        EXPECT_TRUE(line.glutArguments().empty());
    }
}

// The index of the control whose option is name.
size_t optionControl(const std::string& name) {
    // Walks the rows in table order and returns the first match. Controls without an option have a
    // null d_name, which must be skipped before the comparison, as a std::string cannot be
    // compared with a null pointer.
    const kroTableRows<kroControl> controls = kroControls();
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].d_option.d_name != nullptr && name == controls[i].d_option.d_name)
            return i;
    // Records the failure without stopping the test, then returns an index one past the last row,
    // so that no other control is taken for the missing one.
    ADD_FAILURE() << "no control has the option " << name;
    return controls.size();
}

TEST(kroCommandLine, ReadsTheExportAndTheShapeAsNumbersThatTheSceneClampsLater) {
    struct Case {
        Arguments d_arguments;
        std::string d_export;
        std::array<double, 4> d_shape; // NaN: unset
    };
    // The order here is the order of the columns in d_shape: base radius, length, bone length
    // ratio, bone radius ratio. Change both together.
    const size_t shape[4] = {optionControl("--base-radius"), optionControl("--length"),
                             optionControl("--bone-length-ratio"),
                             optionControl("--bone-radius-ratio")};
    // No ordinary number could mark an unset value, since even -3 is accepted for a shape. NaN
    // can, because the parser refuses "nan".
    const double unset = std::nan("");
    const Case cases[] = {
        {{}, "", {unset, unset, unset, unset}},
        {{"--export", "t.glb"}, "t.glb", {unset, unset, unset, unset}},
        {{"--export=out/a=b.glb", "--length", "30"}, "out/a=b.glb", {unset, 30.0, unset, unset}},
        {{"--base-radius", "2.5", "--length=1e2", "--bone-length-ratio", "0.25",
          "--bone-radius-ratio=.5"},
         "",
         {2.5, 100.0, 0.25, 0.5}},
        // Beyond the ranges: the scene clamps them, as it clamps the keys' steps.
        {{"--base-radius", "-3", "--bone-length-ratio", "7"}, "", {-3.0, unset, 7.0, unset}},
        {{"--length", "1", "--length", "-0"}, "", {unset, -0.0, unset, unset}},
    };
    // Shape numbers are read more freely than times: a sign and an exponent are allowed, so "1e2"
    // gives 100 and "-3" stays -3. The last row shows that the later --length replaces the earlier
    // one; as -0.0 equals 0.0, the sign of its zero is not checked.
    for (const Case& entry : cases) {
        SCOPED_TRACE(shown(entry.d_arguments));
        const kroCommandLine line(entry.d_arguments);
        ASSERT_EQ(line.action(), Action::Run) << line.error();
        EXPECT_EQ(line.options().d_export, entry.d_export);
        for (size_t i = 0; i < 4; ++i) {
            const std::optional<double> value = line.options().control(shape[i]);
            // NaN is unequal to everything, itself included, so unset columns need isnan. For the
            // same reason a value missing where a number is expected turns into NaN below and
            // fails the comparison.
            if (std::isnan(entry.d_shape[i]))
                EXPECT_FALSE(value.has_value()) << "shape value " << i;
            else
                EXPECT_EQ(value.value_or(unset), entry.d_shape[i]) << "shape value " << i;
        }
    }
}

TEST(kroCommandLine, PanelIsAFlagWithoutAValue) {
    struct Case {
        Arguments d_arguments;
        bool d_panel;
        int d_preset;
    };
    const Case cases[] = {
        {{}, false, 1},
        {{"--panel"}, true, 1},
        {{"--panel", "--preset", "2"}, true, 2},
        {{"--preset", "3", "--panel", "--panel"}, true, 3},
    };
    // The last row gives the flag twice: a repeated flag stays on and is neither an error nor a
    // toggle.
    for (const Case& entry : cases) {
        const kroCommandLine line(entry.d_arguments);
        ASSERT_EQ(line.action(), Action::Run) << line.error();
        EXPECT_EQ(line.options().d_panel, entry.d_panel);
        EXPECT_EQ(line.options().d_preset, entry.d_preset);
    }
    // A flag with '=' is refused whatever follows the sign, and the message names the flag without
    // the value.
    const kroCommandLine valued({"--panel=yes"});
    EXPECT_EQ(valued.action(), Action::Fail);
    EXPECT_EQ(valued.error(), "--panel takes no value");
    EXPECT_NE(kroCommandLine::usage("tarvik").find("--panel"), std::string::npos);
}

TEST(kroCommandLine, PausedIsAFlagAndTimeAPlainNumberOfSeconds) {
    struct Case {
        Arguments d_arguments;
        bool d_paused;
        double d_time; // −1: unset
    };
    const Case cases[] = {
        {{}, false, -1.0},
        {{"--paused"}, true, -1.0},
        {{"--time", "0.75"}, false, 0.75},
        {{"--time=2"}, false, 2.0},
        {{"--paused", "--time", "0"}, true, 0.0},
        {{"--time", ".5", "--paused"}, true, 0.5},
        {{"--time", "3.", "--time", "1000000"}, false, 1.0e6},
    };
    // The last row covers three rules at once: a number may end in its point, the later --time
    // counts, and the upper limit of 1000000 is itself allowed. Just above it, 1000000.5 is
    // refused below.
    for (const Case& entry : cases) {
        SCOPED_TRACE(shown(entry.d_arguments));
        const kroCommandLine line(entry.d_arguments);
        ASSERT_EQ(line.action(), Action::Run) << line.error();
        EXPECT_EQ(line.options().d_paused, entry.d_paused);
        // -1 is free to mean unset, since --time takes no sign.
        EXPECT_EQ(line.options().d_time.value_or(-1.0), entry.d_time);
    }
    // The tail of the message, starting with the quote that closes the bad value: "1e3" gives
    // --time: '1e3' is not a time in seconds, and so on.
    const std::string what = "' is not a time in seconds (a decimal number, 0 to 1000000)";
    // No sign, exponent, infinity or not-a-number: a time is what a user writes as one.
    for (const char* bad :
         {"-1", "+1", "1e3", "inf", "nan", "", ".", "1.2.3", "1000000.5", " 1", "0x10", "1,5"}) {
        const kroCommandLine line({"--time", bad});
        EXPECT_EQ(line.action(), Action::Fail) << bad;
        EXPECT_EQ(line.error(), std::string("--time: '") + bad + what);
    }
    const kroCommandLine valued({"--paused=1"});
    EXPECT_EQ(valued.error(), "--paused takes no value");
    const kroCommandLine missing({"--time"});
    EXPECT_EQ(missing.error(), "--time needs a value");
}

TEST(kroCommandLine, SetsGlutsOptionsAsideWithTheirValuesInOrder) {
    // The demo's own --preset 2 stands between GLUT's options to show that it is taken out while
    // the rest keep their order. -indirect comes twice because repeats are passed on, not merged.
    const kroCommandLine line({"-display", ":7", "--preset", "2", "-iconic", "-geometry",
                               "800x600+5+5", "-sync", "-indirect", "-gldebug", "-indirect"});
    ASSERT_EQ(line.action(), Action::Run) << line.error();
    EXPECT_EQ(line.options().d_preset, 2);
    EXPECT_EQ(line.glutArguments(),
              (Arguments{"-display", ":7", "-iconic", "-geometry", "800x600+5+5", "-sync",
                         "-indirect", "-gldebug", "-indirect"}));
    // A GLUT value that looks like one of the demo's options is still GLUT's.
    const kroCommandLine odd({"-display", "--help"});
    ASSERT_EQ(odd.action(), Action::Run);
    EXPECT_EQ(odd.glutArguments(), (Arguments{"-display", "--help"}));
}

TEST(kroCommandLine, GivesAGeometryWithoutASizeTheWindowsUsualOneAndRefusesWhatXCannotRead) {
    // GLUT would take an unset width and height from a value that has none.
    struct Case {
        const char* d_value;
        const char* d_passed; // nullptr: refused
    };
    // A missing width becomes 640 and a missing height 480, each by itself: "800" gives 800x480,
    // "x300+5+5" gives 640x300+5+5, and "+100+100" gets both. A value with both sizes is passed on
    // as written, even with its leading '=', while "=+10-20" loses the '=' when the size is put in
    // front. Sizes of 0 or above 16384 are refused.
    const Case cases[] = {
        {"800x600+5+5", "800x600+5+5"},
        {"=320x240", "=320x240"},
        {"320X240-0-0", "320X240-0-0"},
        {"+100+100", "640x480+100+100"},
        {"-0-0", "640x480-0-0"},
        {"=+10-20", "640x480+10-20"},
        {"800", "800x480"},
        {"x300+5+5", "640x300+5+5"},
        {"", nullptr},
        {"abc", nullptr},
        {"320x240junk", nullptr},
        {"0x0", nullptr},
        {"320x0+1+1", nullptr},
        {"x-5", nullptr},
        {"40000x300", nullptr},
        // The largest a driver draws; one more, and where Mesa crashed.
        {"16384x16384", "16384x16384"},
        {"16385x100", nullptr},
        {"100x16385", nullptr},
        {"32705x32705", nullptr},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string("-geometry '") + entry.d_value + "'");
        // --preset after the geometry shows that the option takes exactly one argument as its
        // value and that parsing goes on behind it.
        const kroCommandLine line({"-geometry", entry.d_value, "--preset", "2"});
        // A refused row expects the value quoted as it was given, without any size filled in.
        if (entry.d_passed == nullptr) {
            EXPECT_EQ(line.action(), Action::Fail);
            EXPECT_EQ(line.error(), std::string("-geometry: '") + entry.d_value +
                                        "' is not a window geometry (WxH+X+Y, WxH or +X+Y; "
                                        "sizes 1 to 16384)");
            continue;
        }
        ASSERT_EQ(line.action(), Action::Run) << line.error();
        EXPECT_EQ(line.glutArguments(), (Arguments{"-geometry", entry.d_passed}));
        EXPECT_EQ(line.options().d_preset, 2);
    }
}

TEST(kroCommandLine, GlutsOptionsTakeTheirValueAfterAnEqualsSignToo) {
    // Only the first '=' separates the option from its value, so "-geometry==+5+5" has the value
    // "=+5+5", which then gets the usual size. GLUT receives name and value as two arguments,
    // whichever way they were written.
    const kroCommandLine line({"-geometry=320x240+1+2", "-display=:7", "-geometry==+5+5"});
    ASSERT_EQ(line.action(), Action::Run) << line.error();
    EXPECT_EQ(line.glutArguments(), (Arguments{"-geometry", "320x240+1+2", "-display", ":7",
                                               "-geometry", "640x480+5+5"}));
    // An empty value after '=' is still a value: it is passed on as an empty argument and not
    // reported as missing.
    const kroCommandLine empty({"-display="});
    ASSERT_EQ(empty.action(), Action::Run);
    EXPECT_EQ(empty.glutArguments(), (Arguments{"-display", ""}));
    EXPECT_EQ(kroCommandLine({"-geometry=16385x1"}).action(), Action::Fail);
    // GLUT's flags have no form with '=', so this is reported as an unknown option, unlike
    // --panel=yes, which is told that it takes no value.
    EXPECT_EQ(kroCommandLine({"-iconic=1"}).error(), "unknown option -iconic");
}

TEST(kroCommandLine, HelpAndVersionWinUnlessAnErrorComesFirst) {
    struct Case {
        Arguments d_arguments;
        Action d_action;
    };
    // The first argument that decides the outcome wins, and what follows it changes nothing.
    // "--help --preset 99" shows the help although 99 may be no preset, while "--preset 0
    // --version" fails because the bad value comes first.
    const Case cases[] = {
        {{"--help"}, Action::ShowHelp},
        {{"-h"}, Action::ShowHelp},
        {{"--version"}, Action::ShowVersion},
        {{"--preset", "2", "--help"}, Action::ShowHelp},
        {{"--help", "--preset", "99"}, Action::ShowHelp},
        {{"--help", "--version"}, Action::ShowHelp},
        {{"--version", "--help"}, Action::ShowVersion},
        {{"--version", "--bogus"}, Action::ShowVersion},
        {{"--bogus", "--help"}, Action::Fail},
        {{"--preset", "0", "--version"}, Action::Fail},
        // Without a display: GLUT's options are only set aside, never checked here.
        {{"-display", ":99", "--help"}, Action::ShowHelp},
    };
    for (const Case& entry : cases) {
        // The trace shows the first and last argument only, and front() and back() need at least
        // one, so no row here may be empty.
        SCOPED_TRACE(entry.d_arguments.front() + " ... " + entry.d_arguments.back());
        EXPECT_EQ(kroCommandLine(entry.d_arguments).action(), entry.d_action);
    }
}

TEST(kroCommandLine, RefusesBadArgumentsWithOneLineSayingWhatIsWrong) {
    struct Case {
        Arguments d_arguments;
        std::string d_error;
    };
    // The range that ends each preset message, and below it the first number past that range. Both
    // come from kroPresetCount, so adding a preset does not break these rows.
    const std::string presets = "(1 to " + std::to_string(kroPresetCount) + ")";
    const std::string tooHigh = std::to_string(kroPresetCount + 1);
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"-p", "2"}, "unknown option -p"},
        {{"--Preset", "2"}, "unknown option --Preset"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--version=1"}, "--version takes no value"},
        {{"--preset"}, "--preset needs a value"},
        {{"--frames", "3", "--fps"}, "--fps needs a value"},
        {{"-display"}, "-display needs a value"},
        {{"-geometry"}, "-geometry needs a value"},
        // GLUT takes one or the other: freeglut would end the program itself, with status 1.
        {{"-direct", "-indirect"}, "-direct and -indirect cannot both be given"},
        {{"-indirect", "--frames", "1", "-direct"}, "-direct and -indirect cannot both be given"},
        {{"--preset", "0"}, "--preset: '0' is not a preset number " + presets},
        {{"--preset", tooHigh}, "--preset: '" + tooHigh + "' is not a preset number " + presets},
        {{"--preset", "-1"}, "--preset: '-1' is not a preset number " + presets},
        {{"--preset", "+2"}, "--preset: '+2' is not a preset number " + presets},
        {{"--preset", " 2"}, "--preset: ' 2' is not a preset number " + presets},
        {{"--preset", "2x"}, "--preset: '2x' is not a preset number " + presets},
        {{"--preset", "2.0"}, "--preset: '2.0' is not a preset number " + presets},
        {{"--preset="}, "--preset: '' is not a preset number " + presets},
        {{"--preset", "--frames"}, "--preset: '--frames' is not a preset number " + presets},
        {{"--frames", "0"}, "--frames: '0' is not a number of frames (1 to 2147483647)"},
        {{"--frames", "2147483648"},
         "--frames: '2147483648' is not a number of frames (1 to 2147483647)"},
        {{"--frames", "99999999999999999999"},
         "--frames: '99999999999999999999' is not a number of frames (1 to 2147483647)"},
        {{"--fps", "1001"}, "--fps: '1001' is not a frame rate (0 to 1000)"},
        {{"--fps", "-5"}, "--fps: '-5' is not a frame rate (0 to 1000)"},
        {{"--fps", "sixty"}, "--fps: 'sixty' is not a frame rate (0 to 1000)"},
        {{"--screenshot="}, "--screenshot needs a file name"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--screenshot", "out.png"},
         "--screenshot needs --frames N: the picture is of the last frame"},
        {{"--export"}, "--export needs a value"},
        // The name left out: the next option would have been the file written, the run a success.
        {{"--frames", "1", "--screenshot", "--paused"},
         "--screenshot needs a file name, not the option --paused (--screenshot=--paused names a "
         "file so)"},
        {{"--export", "-h"},
         "--export needs a file name, not the option -h (--export=-h names a file so)"},
        {{"--export", "--length=3"},
         "--export needs a file name, not the option --length=3 (--export=--length=3 names a "
         "file so)"},
        {{"--frames", "1", "--screenshot", "-geometry", "9x9"},
         "--screenshot needs a file name, not the option -geometry (--screenshot=-geometry "
         "names a file so)"},
        {{"--export="}, "--export needs a file name"},
        {{"--export", "t.glb", "--frames", "3"},
         "--export opens no window: it takes no --frames or --screenshot"},
        {{"--frames", "3", "--screenshot", "a.png", "--export", "t.glb"},
         "--export opens no window: it takes no --frames or --screenshot"},
        {{"--length", "abc"}, "--length: 'abc' is not a number"},
        {{"--base-radius", ""}, "--base-radius: '' is not a number"},
        {{"--bone-length-ratio", "nan"}, "--bone-length-ratio: 'nan' is not a number"},
        {{"--bone-radius-ratio", "inf"}, "--bone-radius-ratio: 'inf' is not a number"},
        {{"--length", "1e999"}, "--length: '1e999' is not a number"},
        {{"--length", "2 "}, "--length: '2 ' is not a number"},
        {{"--length", "0x10"}, "--length: '0x10' is not a number"},
        {{"--length", "+3"}, "--length: '+3' is not a number"},
        {{"--length"}, "--length needs a value"},
        // What an argument quotes stays on its line and cannot drive the terminal.
        {{"a\nb"}, "unexpected argument 'a\\nb'"},
        {{"--x\x1b[2J"}, "unknown option --x\\e[2J"},
        {{"--preset", "1\r\t"}, "--preset: '1\\r\\t' is not a preset number " + presets},
        {{"-geometry", "1\n"},
         "-geometry: '1\\n' is not a window geometry (WxH+X+Y, WxH or +X+Y; sizes 1 to 16384)"},
    };
    // Messages are compared whole, so any change of wording must be made here too. Whole numbers
    // are digits only: "+2", " 2" and "2.0" are refused, and 99999999999999999999, too large even
    // for 64 bits, must be refused and not wrapped round. A separate file name that is an option's
    // name is refused, with or without a value of its own; an unknown one such as --odd.png is
    // accepted in the test above.
    for (const Case& entry : cases) {
        SCOPED_TRACE(shown(entry.d_arguments));
        const kroCommandLine line(entry.d_arguments);
        EXPECT_EQ(line.action(), Action::Fail);
        EXPECT_EQ(line.error(), entry.d_error);
    }
}

std::string escapeRegex(const std::string& text) {
    // Puts a backslash before each character that has a meaning in a regular expression, so "a+b"
    // becomes "a\+b" and matches only itself. In the replacement, $& stands for the matched
    // character. The pattern is static, so it is compiled once and not for every row.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

TEST(kroCommandLine, UsageNamesTheProgramEveryOptionThePresetRangeAndEveryKey) {
    const std::string usage = kroCommandLine::usage("/opt/bin/tarvik");
    // rfind with position 0 looks only at the start of the text, so this checks a prefix. The
    // program's name must appear as it was given, path included.
    EXPECT_EQ(usage.rfind("Usage: /opt/bin/tarvik [options]\n", 0), 0u) << usage;
    for (const char* option :
         {"--preset N", "--frames N", "--screenshot FILE", "--fps N", "--paused", "--time T",
          "--help", "--version", "-display NAME", "-geometry", "--export FILE", "--base-radius R",
          "--length L", "--bone-length-ratio K", "--bone-radius-ratio Q"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // The help must state the same preset range as the error messages do.
    EXPECT_NE(usage.find("(1 to " + std::to_string(kroPresetCount) + ")"), std::string::npos);
    EXPECT_EQ(usage.back(), '\n');
    // Every key and mouse binding, on a line of its own with the keys first, in table order.
    size_t from = 0;
    // Each row is searched for only behind the previous match, which is what checks the order.
    // Other lines may stand between two rows.
    for (const kroInputHelp& row : kroInputHelpRows()) {
        const std::regex line("\n  " + escapeRegex(row.d_input) + " +" + escapeRegex(row.d_help) +
                              "\n");
        std::smatch match;
        // Kept in a variable because match holds iterators into the searched string, which must
        // outlive the use of match below.
        const std::string rest = usage.substr(from);
        ASSERT_TRUE(std::regex_search(rest, match, line)) << row.d_input << "\n" << usage;
        // Stops one character short, on the newline that ended the match, because the next row's
        // pattern starts with a newline. A match at position 10 with length 20 moves from on by
        // 29; moving on by 30 would miss a row on the very next line.
        from += static_cast<size_t>(match.position(0)) + match.length(0) - 1;
    }
    // Only the program's name and the closing newline are checked, so a new version number needs
    // no change here.
    EXPECT_EQ(kroCommandLine::version().rfind("tarvik ", 0), 0u);
    EXPECT_EQ(kroCommandLine::version().back(), '\n');
}
// The twist, the method and the compare view are options of their rows: a number, one of two
// words and a switch.
TEST(kroCommandLine, TwistMethodAndCompareAreTheOptionsOfTheirControls) {
    // Turns the row found by name into its index, which is what control() takes. The subtraction
    // relies on both calls to kroControls() giving the same rows.
    const auto index = [](const char* name) {
        return static_cast<size_t>(kroFindControl(kroControls(), name) - kroControls().begin());
    };
    const kroCommandLine line({"--twist", "170", "--method", "dual-quaternion", "--compare"});
    ASSERT_EQ(line.action(), Action::Run) << line.error();
    // control() gives an optional, and an empty one is unequal to every number, so an option that
    // was not read fails here as well.
    EXPECT_EQ(line.options().control(index("twist")), 170.0);
    // One of several words is stored as its place in the list, counted from 0: linear is 0 and
    // dual-quaternion is 1. A switch that is given is stored as 1.
    EXPECT_EQ(line.options().control(index("method")), 1.0);
    EXPECT_EQ(line.options().control(index("compare")), 1.0);
    EXPECT_EQ(kroCommandLine({"--method=linear"}).options().control(index("method")), 0.0);
    // A word must be given in full; the beginning of one is refused, and the message lists the
    // choices.
    EXPECT_EQ(kroCommandLine({"--method", "dual"}).error(),
              "--method: 'dual' is not one of linear, dual-quaternion");
    const std::string usage = kroCommandLine::usage("tarvik");
    EXPECT_NE(usage.find("--method linear|dual-quaternion"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--twist DEG"), std::string::npos) << usage;
}

TEST(kroCommandLine, ControlsAddedToACopyOfTheTableAreReadAndHelpedAsTheirRowsSay) {
    // The extra rows and their indices belong together: an index from extra fits only a command
    // line built with extra.rows().
    const kroExtraControls extra;
    const double unset = std::nan("");
    struct Case {
        Arguments d_arguments;
        double d_swirl, d_shading, d_mirror; // NaN: unset
    };
    const Case cases[] = {
        {{}, unset, unset, unset},
        {{"--swirl", "45"}, 45.0, unset, unset},
        // Clamped by the control once it is used, as the shape is.
        {{"--swirl=400"}, 400.0, unset, unset},
        {{"--shading", "smooth", "--mirror"}, unset, 1.0, 1.0},
        {{"--shading=flat", "--length", "3"}, unset, 0.0, unset},
    };
    // The option --swirl=400 keeps its 400 although the help gives 0 to 360, so parsing itself
    // does not clamp. The last row adds --length, to show that the table's usual options still
    // work beside the new ones.
    for (const Case& entry : cases) {
        SCOPED_TRACE(shown(entry.d_arguments));
        const kroCommandLine line(entry.d_arguments, extra.rows());
        ASSERT_EQ(line.action(), Action::Run) << line.error();
        // The two arrays run in parallel, so expected and indices must list the controls in the
        // same order.
        const double expected[] = {entry.d_swirl, entry.d_shading, entry.d_mirror};
        const size_t indices[] = {extra.d_swirl, extra.d_shading, extra.d_mirror};
        for (size_t i = 0; i < 3; ++i) {
            const std::optional<double> value = line.options().control(indices[i]);
            if (std::isnan(expected[i]))
                EXPECT_FALSE(value.has_value()) << extra.d_rows[indices[i]].d_name;
            else
                EXPECT_EQ(value.value_or(unset), expected[i]) << extra.d_rows[indices[i]].d_name;
        }
    }
    struct Refused {
        Arguments d_arguments;
        std::string d_error;
    };
    const Refused refused[] = {
        {{"--swirl", "x"}, "--swirl: 'x' is not a number"},
        {{"--shading", "phong"}, "--shading: 'phong' is not one of flat, smooth"},
        {{"--shading"}, "--shading needs a value"},
        {{"--mirror=1"}, "--mirror takes no value"},
        // A new control's option is an option's name as well, not a file to write.
        {{"--export", "--mirror"},
         "--export needs a file name, not the option --mirror (--export=--mirror names a file "
         "so)"},
    };
    // The refusals come from the rows too: the words offered for --shading, and --mirror being
    // known as an option when it stands where a file name should.
    for (const Refused& entry : refused) {
        SCOPED_TRACE(shown(entry.d_arguments));
        const kroCommandLine line(entry.d_arguments, extra.rows());
        EXPECT_EQ(line.action(), Action::Fail);
        EXPECT_EQ(line.error(), entry.d_error);
    }
    // The demo's own table has none of them.
    EXPECT_EQ(kroCommandLine({"--swirl", "45"}).error(), "unknown option --swirl");

    const std::string usage = kroCommandLine::usage("tarvik", extra.rows());
    // Cuts the text before the part on GLUT's options, so that the searches below see only the
    // demo's own.
    const std::string options = usage.substr(0, usage.find("\nGLUT's"));
    // An option's words start in column 21, counted from 0. "  --swirl DEG" takes 13 characters
    // and is padded with 8 spaces. "  --shading flat|smooth" takes 23, so its words move to the
    // next line, behind 21 spaces.
    for (const char* entry :
         {"\n  --swirl DEG        start with the wave swirling DEG degrees (0 to 360)\n",
          "\n  --shading flat|smooth\n                     shade the tentacle this way\n",
          "\n  --mirror           show it mirrored too\n"})
        EXPECT_NE(options.find(entry), std::string::npos) << entry << "\n" << usage;
    // The rows were added to a copy, so the help for the demo's own table must not mention them.
    EXPECT_EQ(kroCommandLine::usage("tarvik").find("--swirl"), std::string::npos);
}

TEST(kroCommandLine, HelpWrapsEachOptionsWordsInItsColumnAndKeepsARangeWhole) {
    const std::string usage = kroCommandLine::usage("tarvik");
    const std::string options = usage.substr(0, usage.find("\nGLUT's"));
    size_t start = 0;
    while (start < options.size()) {
        // The cut took away the last newline, so the last line finds none. end is then npos, and
        // substr stops at the end of the text.
        const size_t end = options.find('\n', start);
        const std::string line = options.substr(start, end - start);
        // At most 79 characters, so that a line fits an 80-column terminal without wrapping.
        EXPECT_LE(line.size(), 79u) << line;
        // A line that goes on with an option's words starts in their column.
        if (line.rfind("   ", 0) == 0) {
            EXPECT_EQ(line.find_first_not_of(' '), 21u) << line;
        }
        start = end == std::string::npos ? options.size() : end + 1;
    }
    // A range standing alone on its line shows that the wrapping moved it down whole instead of
    // splitting it at one of its spaces.
    EXPECT_NE(options.find("\n                     (0 to 1)\n"), std::string::npos) << options;
}
} // namespace
