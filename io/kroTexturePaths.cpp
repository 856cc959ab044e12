/*
 * Builds the ordered list of candidate paths for the texture from two path strings, and the text
 * that reports them. Only kroRunningExecutablePath asks the system for anything; the rest is
 * string work, so the candidates need not exist.
 */
#include "io/kroTexturePaths.h"

#include "io/kroPrintable.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
const char* const kTextureFileName = "tentacle.tga";
// Relative to the executable's directory: bin/ beside share/ in an installed tree.
const char* const kInstalledDataDirectory = "../share/tarvik/";

// Keeps the trailing slash so that a file name can be appended directly: "/opt/t/bin/demo" gives
// "/opt/t/bin/", while "demo" gives an empty string.
std::string directoryOf(const std::string& file) {
    const std::string::size_type slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Compares the spelling only, so two different spellings of one file both stay in the list. The
// first occurrence keeps its place, which preserves the search order.
void addOnce(std::vector<std::string>& paths, const std::string& path) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end())
        paths.push_back(path);
}
} // namespace

std::vector<std::string> kroTexturePaths(const std::string& programPath,
                                         const std::string& executablePath) {
    const std::string programDirectory = directoryOf(programPath);
    const std::string executableDirectory = directoryOf(executablePath);
    std::vector<std::string> paths;
    // With both directories empty this is the bare file name, which resolves against the working
    // directory; the list therefore has at least one entry.
    addOnce(paths,
            (programDirectory.empty() ? executableDirectory : programDirectory) + kTextureFileName);
    if (!executableDirectory.empty())
        addOnce(paths, executableDirectory + kTextureFileName);
    const std::string base = executableDirectory.empty() ? programDirectory : executableDirectory;
    if (!base.empty()) {
        // Lexically only: the executable's path has its links resolved already, and a program
        // path's directory that does not exist must still give a path to report.
        const std::filesystem::path installed =
            (std::filesystem::path(base) / kInstalledDataDirectory / kTextureFileName)
                .lexically_normal();
        // "/opt/t/bin/" as base gives "/opt/t/share/tarvik/tentacle.tga".
        addOnce(paths, installed.string());
    }
    return paths;
}

std::vector<std::string> kroTexturePaths(const std::string& programPath) {
    return kroTexturePaths(programPath, kroRunningExecutablePath());
}

std::string kroTriedPaths(const std::vector<std::string>& paths) {
    std::string text = "tried:\n";
    for (const std::string& path : paths)
        text += "  " + kroPrintable(path) + "\n";
    return text;
}

std::string kroRunningExecutablePath() {
    std::error_code error;
    // The error_code overload reports an unreadable link through error instead of throwing; the
    // empty result then makes kroTexturePaths fall back on the program path.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}
