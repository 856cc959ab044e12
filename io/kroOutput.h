#ifndef KRO_OUTPUT_H
#define KRO_OUTPUT_H

#include <cstddef>
#include <string>

// Where the program puts a finished file that the user named (a screenshot, an export): "-" is
// the standard output, written as it is; any other name is saved as kroFileSaver::save saves it.
// A failure is one line, "cannot write NAME: reason", the name made fit for a terminal
// (kroPrintable), "-" as "the standard output", and the reason in the system's words. A standard
// output that was closed when the program started fails with "Bad file descriptor" (see
// kroOpenStandardDescriptors).
//
// A reader that has gone (a pipe closed by "head") ends the program as SIGPIPE would, without a
// word: that is how a program in a pipeline learns that nobody wants the rest.
class kroOutput {
public:
    // False with error() saying why; the file under path is then as it was.
    bool write(const std::string& path, const unsigned char* pData, std::size_t size);
    const std::string& error() const { return d_error; }

    // The one message for a write that failed.
    static std::string cannotWrite(const std::string& path, const std::string& reason);

private:
    std::string d_error;
};

#endif
