#ifndef KRO_PANEL_SCENE_H
#define KRO_PANEL_SCENE_H

#include "app/kroPanel.h"

class kroDemoScene;

// The panel's values of the scene: the shown preset's index, shape, display flags and counts, and
// the view. triangles is what the shown preset draws (see kroPanel::triangleCount); the caller
// counts it, so that it is counted once per preset rather than every frame.
kroPanelValues kroPanelValuesOf(const kroDemoScene& scene, int triangles);

// What the user changed on the panel (edited against shown, both from one frame) done to the
// scene through the same calls as the keys, so both clamp alike: another preset is selected
// (its own shape then stands; a shape value moved in the same frame belonged to the preset left),
// a shape value set, a display flag toggled, the view angle set by hand (which stops the
// automatic turn, as the view keys do), the automatic turn stopped or resumed without a jump;
// the scene's time paused, resumed, stepped or sped up, the wave's amplitude or frequency set
// (the frequency without a jump), the weight view, normal lines or bone axes changed. The
// framing asked for (d_frame) is the caller's: the camera is not the scene's.
void kroApplyPanelValues(kroDemoScene& scene, const kroPanelValues& shown,
                         const kroPanelValues& edited);

#endif
