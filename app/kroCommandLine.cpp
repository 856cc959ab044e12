#include "app/kroCommandLine.h"

#include "app/kroKeyTable.h"
#include "io/kroPrintable.h"
#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#ifndef TARVIK_VERSION
#error "TARVIK_VERSION names the program's version"
#endif

namespace {
// A cap above this is no cap a user could tell from none; it keeps the frame period far from
// rounding to zero.
constexpr int kMaxFramesPerSecond = 1000;

// GLUT's options as freeglut's glutInit takes them out of argv.
const char* const kGlutOptionsWithValue[] = {"-display", "-geometry"};
const char* const kGlutFlags[] = {"-iconic", "-direct", "-indirect", "-sync", "-gldebug"};

bool isOneOf(const std::string& argument, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (argument == names[i])
            return true;
    return false;
}

// A whole decimal integer within [low, high]: no sign, space or trailing character.
std::optional<int> parseInteger(const std::string& text, int low, int high) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return std::nullopt;
    int value = 0;
    const char* const end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// A plain decimal number of seconds within [0, kMaxTime]: digits with at most one point, no sign,
// exponent, space or trailing character, so that "inf", "nan" and "1e9" are no times.
std::optional<double> parseSeconds(const std::string& text) {
    int digits = 0;
    int points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !(value <= kroCommandLine::kMaxTime))
        return std::nullopt;
    return value;
}

// X's sizes are 16-bit, but GL drivers go no further than 16384 a side (Mesa's largest viewport
// and renderbuffer), and some crash on larger windows; a window of width or height 0 is refused.
constexpr unsigned kMaxWindowSide = kroCommandLine::kMaxWindowSide;

// freeglut's glutInit reads -geometry with XParseGeometry but takes the width and height even
// when the value gives none (a position alone, "+10+10"): the window then gets whatever the
// stack held, or X refuses it and the program dies. So a value is checked here, and a size it
// leaves out is the window's usual one. Empty when the value is no geometry.
std::optional<std::string> completeGeometry(const std::string& value) {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    const int mask = XParseGeometry(value.c_str(), &x, &y, &width, &height);
    if (mask == 0)
        return std::nullopt;
    if ((mask & WidthValue) == 0)
        width = kroCommandLine::kWindowWidth;
    if ((mask & HeightValue) == 0)
        height = kroCommandLine::kWindowHeight;
    if (width == 0 || width > kMaxWindowSide || height == 0 || height > kMaxWindowSide)
        return std::nullopt;
    if ((mask & (WidthValue | HeightValue)) == (WidthValue | HeightValue))
        return value;
    // The size comes before the position, which starts with its sign.
    const std::string::size_type position = value.find_first_of("+-");
    return std::to_string(width) + "x" + std::to_string(height) +
           (position == std::string::npos ? std::string() : value.substr(position));
}

// The shape options in the order of kroShapeValue.
const char* const kShapeOptions[] = {"--base-radius", "--length", "--bone-length-ratio",
                                     "--bone-radius-ratio"};

int shapeOption(const std::string& name) {
    for (size_t i = 0; i < std::size(kShapeOptions); ++i)
        if (name == kShapeOptions[i])
            return static_cast<int>(i);
    return -1;
}

// A finite decimal number, as "2", "-0.5" or "1e2": no sign other than a leading '-', no space,
// no trailing character, no infinity or NaN.
std::optional<double> parseNumber(const std::string& text) {
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const std::from_chars_result result =
        std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The value of the option arguments[i]: what follows its '=' at equals, or without one the next
// argument, which is then taken (i moves on to it). Empty when there is neither.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, size_t& i,
                                       std::string::size_type equals) {
    if (equals != std::string::npos)
        return arguments[i].substr(equals + 1);
    if (i + 1 < arguments.size())
        return arguments[++i];
    return std::nullopt;
}

bool takesValue(const std::string& name) {
    return name == "--preset" || name == "--frames" || name == "--screenshot" || name == "--fps" ||
           name == "--time" || name == "--export" || shapeOption(name) >= 0;
}
} // namespace

kroCommandLine::kroCommandLine(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // GLUT takes its options' values only as the next argument; "-geometry=WxH" is read
        // here as the demo's own options are and handed on in that form.
        const std::string::size_type glutEquals = argument.find('=');
        const std::string glutName = argument.substr(0, glutEquals);
        if (isOneOf(glutName, kGlutOptionsWithValue, std::size(kGlutOptionsWithValue))) {
            const std::optional<std::string> given = optionValue(arguments, i, glutEquals);
            if (!given) {
                fail(glutName + " needs a value");
                return;
            }
            std::string value = *given;
            if (glutName == "-geometry") {
                const std::optional<std::string> geometry = completeGeometry(value);
                if (!geometry) {
                    fail("-geometry: '" + kroPrintable(value) +
                         "' is not a window geometry (WxH+X+Y, WxH or +X+Y; sizes 1 to " +
                         std::to_string(kMaxWindowSide) + ")");
                    return;
                }
                value = *geometry;
            }
            d_glutArguments.push_back(glutName);
            d_glutArguments.push_back(value);
            continue;
        }
        if (isOneOf(argument, kGlutFlags, std::size(kGlutFlags))) {
            d_glutArguments.push_back(argument);
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            d_action = Action::ShowHelp;
            return;
        }
        if (argument == "--version") {
            d_action = Action::ShowVersion;
            return;
        }
        if (argument == "--panel") {
            d_options.d_panel = true;
            continue;
        }
        if (argument == "--paused") {
            d_options.d_paused = true;
            continue;
        }

        const std::string::size_type equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (name == "--help" || name == "--version" || name == "--panel" || name == "--paused") {
            fail(name + " takes no value");
            return;
        }
        if (!takesValue(name)) {
            fail(argument.rfind('-', 0) == 0
                     ? "unknown option " + kroPrintable(name)
                     : "unexpected argument '" + kroPrintable(argument) + "'");
            return;
        }
        const std::optional<std::string> value = optionValue(arguments, i, equals);
        if (!value) {
            fail(name + " needs a value");
            return;
        }
        if (!parseOption(name, *value))
            return;
    }
    if (!d_options.d_export.empty() && (d_options.d_frames > 0 || !d_options.d_screenshot.empty()))
        fail("--export opens no window: it takes no --frames or --screenshot");
    else if (!d_options.d_screenshot.empty() && d_options.d_frames == 0)
        fail("--screenshot needs --frames N: the picture is of the last frame");
}

bool kroCommandLine::fail(const std::string& error) {
    d_action = Action::Fail;
    d_error = error;
    return false;
}

bool kroCommandLine::parseOption(const std::string& name, const std::string& value) {
    if (name == "--time") {
        const std::optional<double> seconds = parseSeconds(value);
        if (!seconds)
            return fail("--time: '" + kroPrintable(value) +
                        "' is not a time in seconds (a decimal number, 0 to 1000000)");
        d_options.d_time = *seconds;
        return true;
    }
    if (name == "--screenshot") {
        if (value.empty())
            return fail("--screenshot needs a file name");
        d_options.d_screenshot = value;
        return true;
    }
    if (name == "--export") {
        if (value.empty())
            return fail("--export needs a file name");
        d_options.d_export = value;
        return true;
    }
    if (const int shape = shapeOption(name); shape >= 0) {
        const std::optional<double> number = parseNumber(value);
        if (!number)
            return fail(name + ": '" + kroPrintable(value) + "' is not a number");
        d_options.d_shape[static_cast<size_t>(shape)] = *number;
        return true;
    }
    struct Range {
        int d_low;
        int d_high;
        const char* d_what;
    };
    const Range range = name == "--preset"   ? Range{1, kroPresetCount, "a preset number"}
                        : name == "--frames" ? Range{1, INT_MAX, "a number of frames"}
                                             : Range{0, kMaxFramesPerSecond, "a frame rate"};
    const std::optional<int> number = parseInteger(value, range.d_low, range.d_high);
    if (!number)
        return fail(name + ": '" + kroPrintable(value) + "' is not " + range.d_what + " (" +
                    std::to_string(range.d_low) + " to " + std::to_string(range.d_high) + ")");
    if (name == "--preset")
        d_options.d_preset = *number;
    else if (name == "--frames")
        d_options.d_frames = *number;
    else
        d_options.d_framesPerSecond = *number;
    return true;
}

std::string kroCommandLine::usage(const std::string& programName) {
    const auto whole = [](double value) { return std::to_string(static_cast<long>(value)); };
    const std::string presets = "1 to " + std::to_string(kroPresetCount);
    std::string input = "\nKeys and mouse, in the window:\n";
    // The keys' column is as wide as the options' above.
    constexpr size_t kColumn = 21;
    for (const kroInputHelp& row : kroInputHelpRows()) {
        const std::string keys = "  " + row.d_input;
        input += keys + std::string(keys.size() < kColumn ? kColumn - keys.size() : 1, ' ') +
                 row.d_help + "\n";
    }
    return "Usage: " + programName +
           " [options]\n"
           "Shows a tentacle skinned on its bones as they wave.\n"
           "\n"
           "  --preset N         show preset N (" +
           presets +
           ") first; default 1\n"
           "  --frames N         end with status 0 after N frames\n"
           "  --screenshot FILE  write the last frame to FILE as a PNG picture, - for the\n"
           "                     standard output (with --frames)\n"
           "  --fps N            draw at most N frames a second, 0 for no cap (up to " +
           std::to_string(kMaxFramesPerSecond) +
           ");\n"
           "                     default: in step with the display where the driver can,\n"
           "                     else 60\n"
           "  --panel            show the live panel from the start (H or F1 hides it)\n"
           "  --paused           start with the time stopped (Space goes on), at 0 s\n"
           "                     or at --time\n"
           "  --time T           start at T seconds (0 to 1000000): the wave and the\n"
           "                     automatic turn as at that time\n"
           "  --base-radius R    start with base radius R (0 to " +
           whole(kroDemoScene::kMaxBaseRadius) +
           ")\n"
           "  --length L         start with length L (0 to " +
           whole(kroDemoScene::kMaxLength) +
           ")\n"
           "  --bone-length-ratio K\n"
           "                     start with each bone K times as long as the one before\n"
           "                     (0 to 1)\n"
           "  --bone-radius-ratio Q\n"
           "                     start with each bone Q times as wide as the one before\n"
           "                     (0 to 1)\n"
           "  --export FILE      write the preset with its shape and wave to FILE as glTF\n"
           "                     (.glb), - for the standard output, and end, without a\n"
           "                     window or a display\n"
           "  --help, -h         show this text and end\n"
           "  --version          show the version and end\n"
           "\n"
           "GLUT's options: -display NAME, -geometry WxH+X+Y, -iconic, -direct, -indirect,\n"
           "-sync, -gldebug.\n" +
           input;
}

std::string kroCommandLine::version() {
    return std::string("tarvik ") + TARVIK_VERSION + "\n";
}
