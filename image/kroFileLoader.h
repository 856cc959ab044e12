#ifndef KRO_FILE_LOADER_H
#define KRO_FILE_LOADER_H

#include <cstdint>
#include <memory>

// Reads one whole file into a single heap buffer and keeps it until it is discarded, handed over
// with extract() or the loader is destroyed. The buffer holds the bytes exactly as stored (binary
// read, no line-end translation) and no terminating zero is added. The byte count is a signed
// 32-bit integer, so files of 2^31 bytes or more are refused. A loader is never copied.
class kroFileLoader {
public:
    // The most any file loader holds.
    static constexpr std::int32_t kMaxLength = INT32_MAX;

    // Tries load(path, maxLength); its result is not kept, so success shows as length() > 0.
    explicit kroFileLoader(const char* path, std::int32_t maxLength = kMaxLength);
    ~kroFileLoader() = default;
    kroFileLoader(const kroFileLoader&) = delete;
    kroFileLoader& operator=(const kroFileLoader&) = delete;

    // Replaces the contents with the whole file at path. The loader is emptied first, so a
    // failure never leaves the previous file's bytes behind. False, with the loader empty, when
    // path is null, the file cannot be examined or opened, is empty or holds more than maxLength
    // bytes (by the file system's count, so nothing is allocated or read for it), when the buffer
    // cannot be allocated, or when the read delivers fewer bytes than the file system reported (a
    // file that shrank, a directory, a device).
    bool load(const char* path, std::int32_t maxLength = kMaxLength);
    // Frees the buffer, if any; harmless on an empty loader.
    void discard();

    // Number of bytes held; 0 when empty.
    int length() const { return d_length; }
    // Lends the bytes (null when empty); valid until the next load, discard or extract, or the
    // loader's destruction.
    const char* access() const { return d_pData.get(); }
    // Hands the bytes over: the caller frees them with delete[]. The loader is left empty; null
    // when it was empty already.
    char* extract();

private:
    std::int32_t d_length = 0;
    std::unique_ptr<char[]> d_pData;
};

#endif
