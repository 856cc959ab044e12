#ifndef KRO_SWAP_CONTROL_H
#define KRO_SWAP_CONTROL_H

#include <string>

// Ties buffer swaps to the display's refresh (vertical sync) through whichever GLX swap-control
// extension the driver offers. Only the extensions named in glXQueryExtensionsString count:
// glXGetProcAddress hands out an entry point for any name, offered or not.
namespace kroSwapControl {
enum class Extension { Missing, EXT, MESA, SGI };

// The extension to use for the interval from a GLX extension string (names separated by
// spaces): EXT, then MESA, then SGI, whose interval cannot be 0.
Extension choose(const std::string& extensions, int interval);

// Asks for the interval (1: one refresh a swap, 0: swaps at once) on the current context's
// drawable; true when an extension took it. Needs a current GLX context.
bool setInterval(int interval);
} // namespace kroSwapControl

#endif
