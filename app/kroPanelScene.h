#ifndef KRO_PANEL_SCENE_H
#define KRO_PANEL_SCENE_H

#include "app/kroPanel.h"

class kroDemoScene;

// The panel's values of the scene: the shown preset's index and counts, the clock, and every
// control's value as its row reads it. triangles is what the shown preset draws (see
// kroPanel::triangleCount); the caller counts it, so that it is counted once per preset rather
// than every frame.
kroPanelValues kroPanelValuesOf(const kroDemoScene& scene, int triangles,
                                kroTableRows<kroControl> controls = kroControls());

// What the user changed on the panel (edited against shown, both from one frame) done to the
// scene: the scene's time paused, resumed or stepped; another preset selected (its own values
// then stand: a control moved in the same frame belonged to the preset left), or each control
// that changed set through its row, as the keys set it, so both clamp alike. The framing asked
// for (d_frame) is the caller's: the camera is not the scene's.
void kroApplyPanelValues(kroDemoScene& scene, const kroPanelValues& shown,
                         const kroPanelValues& edited,
                         kroTableRows<kroControl> controls = kroControls());

#endif
