#ifndef KRO_BITMAP_TEXT_H
#define KRO_BITMAP_TEXT_H

// Text in a GLUT bitmap font (glutBitmapString), its baseline starting at (x, y) of the current
// matrices. Drawn top-down into an off-screen frame (kroOffscreenFrame::drawsTopDown), glBitmap
// would still lay each glyph's rows upwards in memory, which is upside down in the picture:
// there the text is drawn into the frame's spare rows first and copied into place with its
// rows in reverse order, only the glyphs' own pixels, so that it lands on the very pixels it
// has in the window. The font's glyph origins must be whole pixels, as GLUT's fonts have them.
void kroBitmapText(void* font, float x, float y, const char* pText);

#endif
