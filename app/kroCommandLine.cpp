#include "app/kroCommandLine.h"

#include "app/kroKeyTable.h"
#include "demo/kroPreset.h"
#include "io/kroPrintable.h"
#include "math/kroAssert.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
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

// The command line's own options. The controls' options stand where the Controls row is.
std::vector<kroOption> makeOwnOptions() {
    using Kind = kroOption::Kind;
    const auto none = [](kroCommandLineOptions&, double, const std::string&) {};
    return {
        {"--preset", nullptr, "N", Kind::Integer, 1, kroPresetCount, "a preset number",
         "show preset N (1 to " + std::to_string(kroPresetCount) + ") first; default 1",
         [](kroCommandLineOptions& o, double n, const std::string&) {
             o.d_preset = static_cast<int>(n);
         }},
        {"--frames", nullptr, "N", Kind::Integer, 1, INT_MAX, "a number of frames",
         "end with status 0 after N frames",
         [](kroCommandLineOptions& o, double n, const std::string&) {
             o.d_frames = static_cast<int>(n);
         }},
        {"--screenshot", nullptr, "FILE", Kind::FileName, 0, 0, nullptr,
         "write the last frame to FILE as a PNG picture, - for the standard output (with "
         "--frames)",
         [](kroCommandLineOptions& o, double, const std::string& text) { o.d_screenshot = text; }},
        {"--fps", nullptr, "N", Kind::Integer, 0, kMaxFramesPerSecond, "a frame rate",
         "draw at most N frames a second, 0 for no cap (up to " +
             std::to_string(kMaxFramesPerSecond) +
             "); default: in step with the display where the driver can, else 60",
         [](kroCommandLineOptions& o, double n, const std::string&) {
             o.d_framesPerSecond = static_cast<int>(n);
         }},
        {"--panel", nullptr, nullptr, Kind::Switch, 0, 0, nullptr,
         "show the live panel from the start (H or F1 hides it)",
         [](kroCommandLineOptions& o, double, const std::string&) { o.d_panel = true; }},
        {"--paused", nullptr, nullptr, Kind::Switch, 0, 0, nullptr,
         "start with the time stopped (Space goes on), at 0 s or at --time",
         [](kroCommandLineOptions& o, double, const std::string&) { o.d_paused = true; }},
        {"--time", nullptr, "T", Kind::Seconds, 0, 0, nullptr,
         "start at T seconds (0 to 1000000): the wave and the automatic turn as at that time",
         [](kroCommandLineOptions& o, double n, const std::string&) { o.d_time = n; }},
        {nullptr, nullptr, nullptr, Kind::Controls, 0, 0, nullptr, "", none},
        {"--export", nullptr, "FILE", Kind::FileName, 0, 0, nullptr,
         "write the preset with its shape and wave to FILE as glTF (.glb), - for the standard "
         "output, and end, without a window or a display",
         [](kroCommandLineOptions& o, double, const std::string& text) { o.d_export = text; }},
        {"--help", "-h", nullptr, Kind::Help, 0, 0, nullptr, "show this text and end", none},
        {"--version", nullptr, nullptr, Kind::Version, 0, 0, nullptr, "show the version and end",
         none},
    };
}

// The row of the option called name (without any "=VALUE"), and the index of the control whose
// option it is (controls.size() for none); a later row of the same name counts.
struct FoundOption {
    const kroOption* d_pOption;
    size_t d_controlIndex;
};
FoundOption findOption(const std::string& name, kroTableRows<kroControl> controls,
                       kroTableRows<kroOption> options) {
    FoundOption found{nullptr, controls.size()};
    for (const kroOption& row : options)
        if (row.d_kind != kroOption::Kind::Controls &&
            (name == row.d_name || (row.d_alias != nullptr && name == row.d_alias)))
            found.d_pOption = &row;
    for (size_t c = 0; c < controls.size(); ++c)
        if (controls[c].d_option.d_name != nullptr && name == controls[c].d_option.d_name)
            found.d_controlIndex = c;
    return found;
}

// Whether argument is one of the options, the demo's or GLUT's, with or without "=VALUE".
bool namesAnOption(const std::string& argument, kroTableRows<kroControl> controls,
                   kroTableRows<kroOption> options) {
    const std::string name = argument.substr(0, argument.find('='));
    if (isOneOf(name, kGlutOptionsWithValue, std::size(kGlutOptionsWithValue)) ||
        isOneOf(argument, kGlutFlags, std::size(kGlutFlags)))
        return true;
    const FoundOption found = findOption(name, controls, options);
    return found.d_pOption != nullptr || found.d_controlIndex != controls.size();
}

bool takesNoValue(kroOption::Kind kind) {
    return kind == kroOption::Kind::Switch || kind == kroOption::Kind::Help ||
           kind == kroOption::Kind::Version;
}

// The words of a choice as its value's name: "linear|dual-quaternion".
std::string joinedWords(const kroControl& control, const char* separator) {
    std::string text;
    for (const std::string& word : control.d_words())
        text += (text.empty() ? "" : separator) + word;
    return text;
}

// One option of the help: its spelling from the second column, its words from kHelpColumn on,
// wrapped at spaces within kHelpWidth; a spelling too wide for its column has a line of its own.
constexpr size_t kHelpColumn = 21;
constexpr size_t kHelpWidth = 79;
// A space the lines do not break at.
constexpr char kNoBreak = '\x01';
std::string helpEntry(const std::string& spelling, const std::string& words) {
    std::string text = "  " + spelling;
    if (text.size() + 2 > kHelpColumn)
        text += "\n" + std::string(kHelpColumn, ' ');
    else
        text += std::string(kHelpColumn - text.size(), ' ');
    size_t lineStart = text.rfind('\n') + 1;
    size_t i = 0;
    bool first = true;
    while (i < words.size()) {
        size_t end = words.find(' ', i);
        if (end == std::string::npos)
            end = words.size();
        const std::string word = words.substr(i, end - i);
        if (!first && text.size() - lineStart + 1 + word.size() > kHelpWidth) {
            text += "\n" + std::string(kHelpColumn, ' ');
            lineStart = text.size() - kHelpColumn;
        } else if (!first) {
            text += ' ';
        }
        text += word;
        std::replace(text.end() - static_cast<std::ptrdiff_t>(word.size()), text.end(), kNoBreak,
                     ' ');
        first = false;
        i = end + 1;
    }
    return text + "\n";
}

// A control's option as the help writes it.
std::string controlHelp(const kroControl& control) {
    const kroControlOption& option = control.d_option;
    std::string spelling = option.d_name;
    std::string words = option.d_help;
    switch (control.d_kind) {
    case kroControlKind::Number:
        spelling += std::string(" ") + option.d_value;
        // Held together on one line.
        words += " (" + kroControlNumber(control.d_low) + kNoBreak + "to" + kNoBreak +
                 kroControlNumber(control.d_high) + ")";
        break;
    case kroControlKind::Switch:
        break;
    case kroControlKind::Choice:
        spelling += " " + (option.d_value != nullptr ? std::string(option.d_value)
                                                     : joinedWords(control, "|"));
        break;
    }
    return helpEntry(spelling, words);
}
} // namespace

kroCommandLine::kroCommandLine(const std::vector<std::string>& arguments,
                               kroTableRows<kroControl> controls, kroTableRows<kroOption> options) {
    d_options.d_controls.resize(controls.size());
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
            // freeglut ends the program with a message of its own when it gets both.
            const char* const other = argument == "-direct"     ? "-indirect"
                                      : argument == "-indirect" ? "-direct"
                                                                : nullptr;
            if (other != nullptr && std::find(d_glutArguments.begin(), d_glutArguments.end(),
                                              other) != d_glutArguments.end()) {
                fail("-direct and -indirect cannot both be given");
                return;
            }
            d_glutArguments.push_back(argument);
            continue;
        }
        const std::string::size_type equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const FoundOption found = findOption(name, controls, options);
        const kroOption* const pOption = found.d_pOption;
        const size_t controlIndex = found.d_controlIndex;
        if (pOption == nullptr && controlIndex == controls.size()) {
            fail(argument.rfind('-', 0) == 0
                     ? "unknown option " + kroPrintable(name)
                     : "unexpected argument '" + kroPrintable(argument) + "'");
            return;
        }
        const bool isSwitch = pOption != nullptr
                                  ? takesNoValue(pOption->d_kind)
                                  : controls[controlIndex].d_kind == kroControlKind::Switch;
        if (isSwitch) {
            if (equals != std::string::npos) {
                fail(name + " takes no value");
                return;
            }
            if (pOption == nullptr) {
                d_options.d_controls[controlIndex] = 1.0;
            } else if (pOption->d_kind == kroOption::Kind::Help) {
                d_action = Action::ShowHelp;
                return;
            } else if (pOption->d_kind == kroOption::Kind::Version) {
                d_action = Action::ShowVersion;
                return;
            } else {
                pOption->d_store(d_options, 1.0, std::string());
            }
            continue;
        }
        const std::optional<std::string> value = optionValue(arguments, i, equals);
        if (!value) {
            fail(name + " needs a value");
            return;
        }
        // A file name left out would otherwise make a file of the next option's name, and the
        // run would seem to have worked. After '=' any name is taken, that one too.
        if (pOption != nullptr && pOption->d_kind == kroOption::Kind::FileName &&
            equals == std::string::npos && namesAnOption(*value, controls, options)) {
            fail(name + " needs a file name, not the option " + kroPrintable(*value) + " (" + name +
                 "=" + kroPrintable(*value) + " names a file so)");
            return;
        }
        if (pOption != nullptr ? !parseOption(*pOption, *value)
                               : !parseControl(controls[controlIndex], controlIndex, *value))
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

bool kroCommandLine::parseOption(const kroOption& option, const std::string& value) {
    const std::string name = option.d_name;
    switch (option.d_kind) {
    case kroOption::Kind::Seconds: {
        const std::optional<double> seconds = parseSeconds(value);
        if (!seconds)
            return fail(name + ": '" + kroPrintable(value) +
                        "' is not a time in seconds (a decimal number, 0 to 1000000)");
        option.d_store(d_options, *seconds, std::string());
        return true;
    }
    case kroOption::Kind::FileName:
        if (value.empty())
            return fail(name + " needs a file name");
        option.d_store(d_options, 0.0, value);
        return true;
    case kroOption::Kind::Integer: {
        const std::optional<int> number = parseInteger(value, option.d_low, option.d_high);
        if (!number)
            return fail(name + ": '" + kroPrintable(value) + "' is not " + option.d_what + " (" +
                        std::to_string(option.d_low) + " to " + std::to_string(option.d_high) +
                        ")");
        option.d_store(d_options, *number, std::string());
        return true;
    }
    default:
        break;
    }
    KRO_ASSERT(!"an option with a value");
    return false;
}

bool kroCommandLine::parseControl(const kroControl& control, size_t index,
                                  const std::string& value) {
    const std::string name = control.d_option.d_name;
    std::optional<double> number;
    if (control.d_kind == kroControlKind::Number) {
        number = parseNumber(value);
        if (!number)
            return fail(name + ": '" + kroPrintable(value) + "' is not a number");
    } else {
        const std::vector<std::string> words = control.d_words();
        for (size_t w = 0; w < words.size(); ++w)
            if (value == words[w])
                number = static_cast<double>(w);
        if (!number)
            return fail(name + ": '" + kroPrintable(value) + "' is not one of " +
                        joinedWords(control, ", "));
    }
    d_options.d_controls[index] = *number;
    return true;
}

kroTableRows<kroOption> kroCommandLine::ownOptions() {
    static const std::vector<kroOption> s_options = makeOwnOptions();
    return {s_options.data(), s_options.data() + s_options.size()};
}

std::string kroCommandLine::usage(const std::string& programName, kroTableRows<kroControl> controls,
                                  kroTableRows<kroOption> options) {
    std::string text = "Usage: " + programName +
                       " [options]\n"
                       "Shows a tentacle skinned on its bones as they wave.\n"
                       "\n";
    for (const kroOption& option : options) {
        if (option.d_kind == kroOption::Kind::Controls) {
            for (const kroControl& control : controls)
                if (control.d_option.d_name != nullptr)
                    text += controlHelp(control);
            continue;
        }
        std::string spelling = option.d_name;
        if (option.d_alias != nullptr)
            spelling += std::string(", ") + option.d_alias;
        if (option.d_value != nullptr)
            spelling += std::string(" ") + option.d_value;
        text += helpEntry(spelling, option.d_help);
    }
    text += "\n"
            "GLUT's options: -display NAME, -geometry WxH+X+Y, -iconic, -direct, -indirect,\n"
            "-sync, -gldebug.\n"
            "\n"
            "Keys and mouse, in the window:\n";
    // The keys' column is as wide as the options' above.
    for (const kroInputHelp& row : kroInputHelpRows()) {
        const std::string keys = "  " + row.d_input;
        text += keys + std::string(keys.size() < kHelpColumn ? kHelpColumn - keys.size() : 1, ' ') +
                row.d_help + "\n";
    }
    return text;
}

std::string kroCommandLine::version() {
    return std::string("tarvik ") + TARVIK_VERSION + "\n";
}
