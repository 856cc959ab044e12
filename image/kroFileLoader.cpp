#include "image/kroFileLoader.h"

#include <sys/stat.h>

#include <fstream>
#include <new>

kroFileLoader::kroFileLoader(const char* path, std::int32_t maxLength) {
    load(path, maxLength);
}

bool kroFileLoader::load(const char* path, std::int32_t maxLength) {
    discard();
    if (path == nullptr)
        return false;
    struct stat status;
    if (stat(path, &status) != 0)
        return false;
    // The size comes from the file system rather than from seeking, so a FIFO (size 0) is
    // refused here instead of blocking in the read.
    if (status.st_size <= 0 || status.st_size > maxLength)
        return false;
    const auto size = static_cast<std::streamsize>(status.st_size);
    std::unique_ptr<char[]> pData(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (!pData)
        return false;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file)
        return false;
    file.read(pData.get(), size);
    // A file that shrank after the size was taken, a directory or a device deliver fewer bytes
    // than reported; the buffer's tail would be garbage.
    if (file.gcount() != size)
        return false;
    d_pData = std::move(pData);
    d_length = static_cast<std::int32_t>(size);
    return true;
}

void kroFileLoader::discard() {
    d_pData.reset();
    d_length = 0;
}

char* kroFileLoader::extract() {
    d_length = 0;
    return d_pData.release();
}
