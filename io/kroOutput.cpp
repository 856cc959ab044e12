#include "io/kroOutput.h"

#include "io/kroFileSaver.h"
#include "io/kroPrintable.h"
#include "io/kroRemoveOnSignal.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

bool kroOutput::write(const std::string& path, const unsigned char* pData, std::size_t size) {
    d_error.clear();
    kroFileSaver saver;
    // No file of the name "-" is made: it is the standard output, as for any command-line tool.
    const bool saved = path == "-" ? saver.saveToDescriptor(STDOUT_FILENO, pData, size)
                                   : saver.save(path, pData, size);
    if (saved)
        return true;
    if (saver.errorNumber() == EPIPE)
        kroEndAsSignal(SIGPIPE);
    d_error = cannotWrite(path, saver.error());
    return false;
}

std::string kroOutput::cannotWrite(const std::string& path, const std::string& reason) {
    return "cannot write " + (path == "-" ? "the standard output" : kroPrintable(path)) + ": " +
           reason;
}
