#ifndef KRO_TEMP_DIRECTORY_H
#define KRO_TEMP_DIRECTORY_H

#include <filesystem>
#include <string>

// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes. A directory that cannot be made fails the test; the path is then empty.
class kroTempDirectory {
public:
    kroTempDirectory();
    ~kroTempDirectory();
    kroTempDirectory(const kroTempDirectory&) = delete;
    kroTempDirectory& operator=(const kroTempDirectory&) = delete;

    const std::filesystem::path& path() const { return d_path; }
    // The path of name inside the directory; nothing is created.
    std::string file(const std::string& name) const { return (d_path / name).string(); }

private:
    std::filesystem::path d_path;
};

#endif
