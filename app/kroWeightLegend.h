#ifndef KRO_WEIGHT_LEGEND_H
#define KRO_WEIGHT_LEGEND_H

class kroBoneSystem;

// The key to the weight view of shown, in the frame's overlay (x and y from 0 to 10 across the
// window, lighting and texturing off): at the window's left above the bars, the viridis map from
// share 0 at the bottom to 1 at the top with the bone it shows, or every bone's own colour from
// bone 1 at the bottom. Draws nothing while the view is off. Leaves the colour white.
void kroDrawWeightLegend(const kroBoneSystem& shown);

#endif
