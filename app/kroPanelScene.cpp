#include "app/kroPanelScene.h"

#include "demo/kroDemoScene.h"

kroPanelValues kroPanelValuesOf(const kroDemoScene& scene, int triangles) {
    const kroTentacle& shown = scene.shown();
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
    values.d_vertices = shown.countVertices();
    values.d_triangles = triangles;
    return values;
}

void kroApplyPanelValues(kroDemoScene& scene, const kroPanelValues& shown,
                         const kroPanelValues& edited) {
    if (edited.d_preset != shown.d_preset) {
        scene.selectPreset(edited.d_preset);
    } else {
        const float kroPanelValues::*const fields[kroShapeValueCount] = {
            &kroPanelValues::d_baseRadius, &kroPanelValues::d_length,
            &kroPanelValues::d_boneLengthRatio, &kroPanelValues::d_boneRadiusRatio};
        for (int i = 0; i < kroShapeValueCount; ++i)
            if (edited.*fields[i] != shown.*fields[i])
                scene.setShapeValue(static_cast<kroShapeValue>(i), edited.*fields[i]);
    }
    if (edited.d_textured != shown.d_textured)
        scene.toggleTextured();
    if (edited.d_wireframe != shown.d_wireframe)
        scene.toggleWireframe();
    if (edited.d_boneLines != shown.d_boneLines)
        scene.toggleBonesAsLines();
    if (edited.d_viewAngle != shown.d_viewAngle)
        scene.setViewAngle(edited.d_viewAngle);
    if (edited.d_autoRotate != shown.d_autoRotate) {
        if (edited.d_autoRotate)
            scene.resumeAutoRotate();
        else
            scene.setViewAngle(scene.viewAngle());
    }
}
