/*
 * Carries state between the scene and the plain struct that the panel edits. One function takes a
 * snapshot of the scene; the other compares that snapshot with the edited copy and makes a scene
 * call for a field that differs, so an untouched panel changes nothing. The preset is handled
 * first, because the later calls act on whichever preset is then shown.
 */
#include "app/kroPanelScene.h"

#include "demo/kroDemoScene.h"

kroPanelValues kroPanelValuesOf(const kroDemoScene& scene, int triangles) {
    const kroTentacle& shown = scene.shown();
    // Fields not filled below keep their defaults, so a fresh snapshot asks for no step, framing
    // or export.
    kroPanelValues values;
    values.d_preset = scene.shownIndex();
    values.d_baseRadius = shown.baseRadius();
    values.d_length = shown.length();
    values.d_boneLengthRatio = shown.boneLengthRatio();
    values.d_boneRadiusRatio = shown.boneRadiusRatio();
    values.d_textured = shown.getTextured();
    values.d_wireframe = shown.getShowWireframe();
    values.d_boneLines = shown.getShowBonesAsLines();
    values.d_viewAngle = scene.viewAngle();
    values.d_autoRotate = scene.autoRotate();
    const kroSceneClock& clock = scene.sceneClock();
    values.d_paused = clock.paused();
    // Narrowing may round, but the later comparison is between two floats of the panel, never
    // against the clock's double, so rounding alone does not count as a change.
    values.d_speed = static_cast<float>(clock.speed());
    values.d_amplitude = static_cast<float>(scene.wave().d_amplitude);
    values.d_frequency = static_cast<float>(scene.wave().d_frequency);
    values.d_weightView = shown.getWeightView();
    values.d_normals = shown.getShowNormals();
    values.d_boneAxes = shown.getShowBoneAxes();
    values.d_vertices = shown.countVertices();
    values.d_triangles = triangles;
    values.d_bones = shown.countBones();
    values.d_time = clock.time();
    return values;
}

void kroApplyPanelValues(kroDemoScene& scene, const kroPanelValues& shown,
                         const kroPanelValues& edited) {
    if (edited.d_preset != shown.d_preset) {
        scene.selectPreset(edited.d_preset);
    } else {
        // The index is cast to kroShapeValue, so this order must match that enum's: i = 1 compares
        // d_length and sets shape value 1.
        const float kroPanelValues::*const fields[kroShapeValueCount] = {
            &kroPanelValues::d_baseRadius, &kroPanelValues::d_length,
            &kroPanelValues::d_boneLengthRatio, &kroPanelValues::d_boneRadiusRatio};
        for (int i = 0; i < kroShapeValueCount; ++i)
            if (edited.*fields[i] != shown.*fields[i])
                scene.setShapeValue(static_cast<kroShapeValue>(i), edited.*fields[i]);
    }
    // A toggle carries no target value, so it may run only on a difference; called unconditionally
    // it would flip the flag every frame.
    if (edited.d_textured != shown.d_textured)
        scene.toggleTextured();
    if (edited.d_wireframe != shown.d_wireframe)
        scene.toggleWireframe();
    if (edited.d_boneLines != shown.d_boneLines)
        scene.toggleBonesAsLines();
    if (edited.d_viewAngle != shown.d_viewAngle)
        scene.setViewAngle(edited.d_viewAngle);
    if (edited.d_autoRotate != shown.d_autoRotate) {
        // Runs after the angle was set, so stopping the turn sets again the angle just chosen and
        // the view stays put.
        if (edited.d_autoRotate)
            scene.resumeAutoRotate();
        else
            scene.setViewAngle(scene.viewAngle());
    }

    kroSceneClock& clock = scene.sceneClock();
    if (edited.d_paused != shown.d_paused) {
        if (edited.d_paused)
            clock.pause();
        else
            clock.resume();
    }
    // Compared with zero, not with the snapshot, since this is a request; it follows pause and
    // resume, so the step meets the clock in its new state.
    if (edited.d_steps != 0)
        clock.step(edited.d_steps);
    if (edited.d_speed != shown.d_speed)
        clock.setSpeed(edited.d_speed);
    if (edited.d_amplitude != shown.d_amplitude)
        scene.setWaveAmplitude(edited.d_amplitude);
    if (edited.d_frequency != shown.d_frequency)
        scene.setWaveFrequency(edited.d_frequency);
    // The views of another preset chosen in the same frame came with it.
    if (edited.d_preset == shown.d_preset) {
        if (edited.d_weightView != shown.d_weightView)
            scene.setWeightView(edited.d_weightView);
        if (edited.d_normals != shown.d_normals)
            scene.toggleNormals();
        if (edited.d_boneAxes != shown.d_boneAxes)
            scene.toggleBoneAxes();
    }
}
