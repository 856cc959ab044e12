/*
 * Flattens the scene into plain values for the panel, then turns the differences between the shown
 * and edited copies into calls on the scene; values match controls by index alone, so both passes
 * need the same rows in the same order.
 */
#include "app/kroPanelScene.h"

#include "demo/kroDemoScene.h"
#include "math/kroAssert.h"

kroPanelValues kroPanelValuesOf(const kroDemoScene& scene, int triangles,
                                kroTableRows<kroControl> controls) {
    // The loop below writes by row index into arrays of 32, so a 33rd row would land past their
    // end.
    KRO_ASSERT(controls.size() <= kroPanelValues::kMaxControls);
    const kroTentacle& shown = scene.shown();
    kroPanelValues values;
    values.d_preset = scene.shownIndex();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        values.d_controls[i] = controls[i].d_get(scene);
        values.d_choices[i] = controls[i].choices(scene);
    }
    const kroSceneClock& clock = scene.sceneClock();
    values.d_paused = clock.paused();
    values.d_vertices = shown.countVertices();
    values.d_triangles = triangles;
    values.d_time = clock.time();
    return values;
}

void kroApplyPanelValues(kroDemoScene& scene, const kroPanelValues& shown,
                         const kroPanelValues& edited, kroTableRows<kroControl> controls) {
    // The clock comes first because the preset branch returns early and would drop a pause or step
    // from the same frame.
    kroSceneClock& clock = scene.sceneClock();
    if (edited.d_paused != shown.d_paused) {
        if (edited.d_paused)
            clock.pause();
        else
            clock.resume();
    }
    if (edited.d_steps != 0)
        clock.step(edited.d_steps);
    if (edited.d_preset != shown.d_preset) {
        scene.selectPreset(edited.d_preset);
        return;
    }
    // Compared exactly, so even the smallest change reaches its setter and an untouched control is
    // never written back.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (edited.d_controls[i] != shown.d_controls[i])
            controls[i].d_set(scene, edited.d_controls[i]);
}
