/*
 * Looks up an extension's name in a driver's list and fetches entry points through GLX. The list
 * is searched as plain text, and a hit counts only when white space or an end of the list stands
 * on both sides of it.
 */
#include "app/kroGLExtensions.h"

#include <GL/glx.h>

#include <cctype>
#include <cstring>

namespace {
bool isSeparator(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

bool kroOffersExtension(const char* extensions, const char* name) {
    const std::size_t length = std::strlen(name);
    if (extensions == nullptr || length == 0)
        return false;
    // Goes on after a hit inside a longer name, since the whole name may still follow.
    for (const char* p = std::strstr(extensions, name); p != nullptr;
         p = std::strstr(p + 1, name)) {
        const bool starts = p == extensions || isSeparator(p[-1]);
        const bool ends = p[length] == '\0' || isSeparator(p[length]);
        if (starts && ends)
            return true;
    }
    return false;
}

void (*kroDriverEntryPoint(const char* name))() {
    return glXGetProcAddress(reinterpret_cast<const GLubyte*>(name));
}
