/*
 * Draws a vertical colour strip and its labels in immediate mode, reading the view and the bone
 * count afresh from the bone system on each call. The view number picks between one flat block per
 * bone and a graded map, and later picks the matching words. All quads share one glBegin and glEnd
 * pair, and the text follows once it is closed.
 */
#include "app/kroWeightLegend.h"

#include "app/kroBitmapText.h"
#include "bones/kroBoneSystem.h"
#include "math/kroColourMap.h"

#include <GL/freeglut.h>

#include <cstdio>

namespace {
// In the overlay's units: a strip left of the bars (which start at x = 1), above their top.
constexpr float kLeft = 0.25f;
constexpr float kRight = 0.45f;
constexpr float kBottom = 2.5f;
constexpr float kTop = 6.0f;
constexpr int kMapSteps = 32;
void* const kFont = GLUT_BITMAP_HELVETICA_12;

void text(float x, float y, const char* pWords) {
    kroBitmapText(kFont, x, y, pWords);
}
} // namespace

void kroDrawWeightLegend(const kroBoneSystem& shown) {
    const int view = shown.getWeightView();
    if (view == kroBoneSystem::kWeightsOff)
        return;
    glBegin(GL_QUADS);
    if (view == kroBoneSystem::kWeightsOfAllBones) {
        const int bones = shown.countBones();
        for (int bone = 0; bone < bones; ++bone) {
            const kroColourMap::RGB c = kroColourMap::bone(bone);
            // Each block's top is computed by the same expression as the next one's bottom, so
            // they meet without a gap. With 4 bones, index 1 spans 3.375 to 4.25.
            const float y0 = kBottom + (kTop - kBottom) * static_cast<float>(bone) / bones;
            const float y1 = kBottom + (kTop - kBottom) * static_cast<float>(bone + 1) / bones;
            glColor3f(c.d_red, c.d_green, c.d_blue);
            glVertex2f(kLeft, y0);
            glVertex2f(kRight, y0);
            glVertex2f(kRight, y1);
            glVertex2f(kLeft, y1);
        }
    } else {
        // Each step is coloured at both edges and starts with the colour and height its
        // predecessor ended with: step 16 begins at share 0.5, y = 4.25.
        for (int i = 0; i < kMapSteps; ++i) {
            const float v0 = static_cast<float>(i) / kMapSteps;
            const float v1 = static_cast<float>(i + 1) / kMapSteps;
            const kroColourMap::RGB a = kroColourMap::viridis(v0);
            const kroColourMap::RGB b = kroColourMap::viridis(v1);
            const float y0 = kBottom + (kTop - kBottom) * v0;
            const float y1 = kBottom + (kTop - kBottom) * v1;
            glColor3f(a.d_red, a.d_green, a.d_blue);
            glVertex2f(kLeft, y0);
            glVertex2f(kRight, y0);
            glColor3f(b.d_red, b.d_green, b.d_blue);
            glVertex2f(kRight, y1);
            glVertex2f(kLeft, y1);
        }
    }
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    // Formatted on the stack: the legend is drawn every frame.
    char words[32];
    if (view == kroBoneSystem::kWeightsOfAllBones) {
        text(kRight + 0.1f, kBottom, "bone 1");
        std::snprintf(words, sizeof(words), "bone %d", shown.countBones());
        // Bitmap text rises from its baseline, so the label starts a little below the strip's top.
        text(kRight + 0.1f, kTop - 0.25f, words);
        text(kLeft, kTop + 0.2f, "every bone");
    } else {
        text(kRight + 0.1f, kBottom, "0");
        text(kRight + 0.1f, kTop - 0.25f, "1");
        // The view is a bone index from 0, shown from 1: view 2 reads "share of bone 3". Even a
        // ten-digit number fits the buffer.
        std::snprintf(words, sizeof(words), "share of bone %d", view + 1);
        text(kLeft, kTop + 0.2f, words);
    }
}
