#ifndef KRO_GL_EXTENSIONS_H
#define KRO_GL_EXTENSIONS_H

// What a driver offers beyond the core: its extension lists (GL's glGetString(GL_EXTENSIONS),
// GLX's glXQueryExtensionsString) and the entry points of the extensions.

// Whether extensions, names separated by white space, holds name whole: GLX_EXT_swap_control_tear
// does not hold GLX_EXT_swap_control. A null or empty list holds nothing.
bool kroOffersExtension(const char* extensions, const char* name);

// The driver's entry point called name (glXGetProcAddress), null where it has none. It hands
// out an address for any name, offered or not: only an extension that the list holds makes its
// entry points safe to call.
void (*kroDriverEntryPoint(const char* name))();
// The same as a Function, the entry point's own type.
template <typename Function>
Function kroEntryPoint(const char* name) {
    return reinterpret_cast<Function>(kroDriverEntryPoint(name));
}

#endif
