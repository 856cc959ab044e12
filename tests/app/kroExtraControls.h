/*
 * Builds a control table out of the demo's own rows followed by three added ones, and hands it out
 * through rows(). The added rows get and set their values through lambdas that ignore the scene
 * passed to them and use static members instead. All instances therefore share one set of values,
 * and constructing another instance resets them for those already there.
 */
#ifndef KRO_EXTRA_CONTROLS_H
#define KRO_EXTRA_CONTROLS_H

#include "demo/kroControl.h"

#include <vector>

// A copy of the demo's controls with one more of each kind, each with an option, keys and a
// place on the panel, as a new control would come: a number, a choice and a switch. Their
// values live here, not in the scene.
struct kroExtraControls {
    // Static, so that the rows' lambdas can reach the values without capturing an instance.
    static inline double s_swirl = 0.0;
    static inline double s_shading = 0.0;
    static inline double s_mirror = 0.0;

    std::vector<kroControl> d_rows;
    // The indices of the three in d_rows.
    size_t d_swirl = 0;
    size_t d_shading = 0;
    size_t d_mirror = 0;

    kroExtraControls() : d_rows(kroControls().begin(), kroControls().end()) {
        // The statics outlive an instance, so the start values are set here again; otherwise
        // values left by an earlier user would show.
        s_swirl = 12.5;
        s_shading = 0.0;
        s_mirror = 0.0;
        // Each index is taken before its push: after n copied rows, swirl gets n, shading n + 1
        // and mirror n + 2.
        d_swirl = d_rows.size();
        // The setter clamps and does not wrap round: 400 is stored as 360, and -5 as 0.
        d_rows.push_back(
            {"swirl",
             "wave swirl",
             kroControlKind::Number,
             kroPanelSection::Time,
             0.0,
             360.0,
             false,
             {0.0, 360.0, "%.0f deg", false},
             0.0,
             {"eE", "rR", 10.0, " degrees", "", nullptr},
             {"--swirl", "DEG", "start with the wave swirling DEG degrees"},
             nullptr,
             nullptr,
             [](const kroDemoScene&) { return s_swirl; },
             [](kroDemoScene&, double v) { s_swirl = v < 0.0 ? 0.0 : (v > 360.0 ? 360.0 : v); }});
        d_shading = d_rows.size();
        d_rows.push_back({"shading",
                          "shading",
                          kroControlKind::Choice,
                          kroPanelSection::View,
                          0.0,
                          0.0,
                          false,
                          {0.0, 0.0, nullptr, false},
                          0.0,
                          {"yY", nullptr, 0.0, "", "", "shading: flat / smooth"},
                          {"--shading", nullptr, "shade the tentacle this way"},
                          []() {
                              return std::vector<std::string>{"flat", "smooth"};
                          },
                          nullptr,
                          [](const kroDemoScene&) { return s_shading; },
                          [](kroDemoScene&, double v) { s_shading = v; }});
        d_mirror = d_rows.size();
        // The setter stores any value but zero as 1.0, so 0.3 reads back as 1.0.
        d_rows.push_back({"mirror",
                          "mirror",
                          kroControlKind::Switch,
                          kroPanelSection::View,
                          0.0,
                          1.0,
                          false,
                          {0.0, 0.0, nullptr, false},
                          0.0,
                          {"oO", nullptr, 0.0, "", "", nullptr},
                          {"--mirror", nullptr, "show it mirrored too"},
                          nullptr,
                          nullptr,
                          [](const kroDemoScene&) { return s_mirror; },
                          [](kroDemoScene&, double v) { s_mirror = v != 0.0 ? 1.0 : 0.0; }});
    }
    // The pointers lead into d_rows, the second to one past its last row. They hold only while
    // this object lives and d_rows does not grow.
    kroTableRows<kroControl> rows() const { return {d_rows.data(), d_rows.data() + d_rows.size()}; }
};

#endif
