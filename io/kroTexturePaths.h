#ifndef KRO_TEXTURE_PATHS_H
#define KRO_TEXTURE_PATHS_H

#include <string>
#include <vector>

// Where the demo looks for its texture, "tentacle.tga", without touching the file system: the
// caller tries the paths in order.
//
// 1. The directory of programPath (the program's path as started). A path without '/' (a
//    program started through PATH) gives no directory; then the directory of executablePath is
//    used, and without one the working directory.
// 2. Beside executablePath, when that is another path: it finds the file when the program path
//    leads elsewhere (a symbolic link's directory, a path too long to open).
// 3. <directory of the executable>/../share/tarvik, as installed; the directory of programPath
//    stands in when executablePath is empty. Written without the "..".
//
// executablePath is the running executable with links resolved, empty when unknown. No path is
// listed twice.
std::vector<std::string> kroTexturePaths(const std::string& programPath,
                                         const std::string& executablePath);
// The same for the running executable.
std::vector<std::string> kroTexturePaths(const std::string& programPath);

// The lines that follow a message about a texture none of paths held: "tried:", a line end, then
// each path on a line of its own, indented by two spaces and made fit for a terminal
// (kroPrintable), a line end after each.
std::string kroTriedPaths(const std::vector<std::string>& paths);

// The running executable (/proc/self/exe, links resolved); empty when it cannot be read.
std::string kroRunningExecutablePath();

#endif
