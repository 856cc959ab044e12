#ifndef KRO_RGBA_H
#define KRO_RGBA_H

#include <GL/gl.h>

#include <string>

// Colour values with a text form "red,green,blue,alpha" in 0 to 255 units.
//
// Parsing: each field is read as the longest number at its start (a field that does not start
// with a number reads as 0, blanks before it are skipped) and everything after the alpha number
// is ignored. A text with fewer than three commas is a programming error and stops at an
// assertion naming the first missing comma. asString formats into a scratch buffer of its class
// and is therefore not reentrant.

// Four floats red, green, blue, alpha, nominally 0 to 1, always owned by the value. d_pR ... d_pA
// point into the value's own d_array; copying copies the four floats, never the pointers.
class kroRGBA_f {
public:
    GLfloat d_array[4];
    GLfloat* const d_pR;
    GLfloat* const d_pG;
    GLfloat* const d_pB;
    GLfloat* const d_pA;

    // Copies four floats; pArray must not be null and is not referred to afterwards.
    explicit kroRGBA_f(const GLfloat* pArray);
    kroRGBA_f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    kroRGBA_f(const kroRGBA_f& copyFrom);
    explicit kroRGBA_f(const char* pText);
    explicit kroRGBA_f(const std::string& text);
    kroRGBA_f& operator=(const kroRGBA_f& copyFrom);

    // Each field divided by 255: "255,0,127.5,255" gives (1, 0, 0.5, 1).
    kroRGBA_f& set(const char* pText);
    kroRGBA_f& set(const std::string& text) { return set(text.c_str()); }
    // Each component times 255 with six decimals: (1, 0, 0.5, 1) gives
    // "255.000000,0.000000,127.500000,255.000000". Components outside 0 to 1 are written as they
    // are, however long the text becomes.
    std::string asString() const;
    // Stores the four floats unchanged; nothing is clamped.
    kroRGBA_f& setAll(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
};

// Four bytes red, green, blue, alpha that the value either owns (d_ownArray true: allocated by
// it, freed by its destructor) or views (false: they belong to someone else, who must keep them
// alive for as long as the view exists; writing a view's components writes the owner's bytes).
// d_pR ... d_pA always point into d_pArray's four bytes.
//
// Owners and views never mix: copying and assignment require both sides to agree in d_ownArray
// (assertion "d_ownArray == copyFrom.d_ownArray"). Assigning owners copies the four bytes;
// assigning or copy-constructing views makes another view onto the same bytes. An owner cannot
// be copy-constructed.
class kroRGBA_ub {
public:
    GLubyte* d_pArray;
    bool d_ownArray;
    GLubyte* d_pR;
    GLubyte* d_pG;
    GLubyte* d_pB;
    GLubyte* d_pA;

    // pArray must not be null. With ownArray the four bytes at pArray are copied into bytes of
    // the value's own; without it the value becomes a view onto them.
    explicit kroRGBA_ub(GLubyte* pArray, bool ownArray = true);
    // An owner.
    kroRGBA_ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha);
    // Only from a view: another view onto the same bytes.
    kroRGBA_ub(const kroRGBA_ub& copyFrom);
    // An owner, parsed from the text.
    explicit kroRGBA_ub(const char* pText);
    explicit kroRGBA_ub(const std::string& text);
    ~kroRGBA_ub();
    kroRGBA_ub& operator=(const kroRGBA_ub& copyFrom);

    // Each field read as an integer and kept modulo 256: 300 gives 44, -1 gives 255.
    kroRGBA_ub& set(const char* pText);
    kroRGBA_ub& set(const std::string& text) { return set(text.c_str()); }
    // The four bytes as decimal numbers: "255,0,128,255".
    std::string asString() const;
    kroRGBA_ub& setAll(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha);

private:
    void pointComponentsAtArray();
};

#endif
