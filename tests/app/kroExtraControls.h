#ifndef KRO_EXTRA_CONTROLS_H
#define KRO_EXTRA_CONTROLS_H

#include "demo/kroControl.h"

#include <vector>

// A copy of the demo's controls with one more of each kind, each with an option, keys and a
// place on the panel, as a new control would come: a number, a choice and a switch. Their
// values live here, not in the scene.
struct kroExtraControls {
    static inline double s_twist = 0.0;
    static inline double s_method = 0.0;
    static inline double s_compare = 0.0;

    std::vector<kroControl> d_rows;
    // The indices of the three in d_rows.
    size_t d_twist = 0;
    size_t d_method = 0;
    size_t d_compare = 0;

    kroExtraControls() : d_rows(kroControls().begin(), kroControls().end()) {
        s_twist = 12.5;
        s_method = 0.0;
        s_compare = 0.0;
        d_twist = d_rows.size();
        d_rows.push_back(
            {"twist",
             "wave twist",
             kroControlKind::Number,
             kroPanelSection::Time,
             0.0,
             360.0,
             false,
             {0.0, 360.0, "%.0f deg", false},
             0.0,
             {"uU", "jJ", 10.0, " degrees", "", nullptr},
             {"--twist", "DEG", "start with the wave twisting DEG degrees"},
             nullptr,
             nullptr,
             [](const kroDemoScene&) { return s_twist; },
             [](kroDemoScene&, double v) { s_twist = v < 0.0 ? 0.0 : (v > 360.0 ? 360.0 : v); }});
        d_method = d_rows.size();
        d_rows.push_back({"method",
                          "method",
                          kroControlKind::Choice,
                          kroPanelSection::View,
                          0.0,
                          0.0,
                          false,
                          {0.0, 0.0, nullptr, false},
                          0.0,
                          {"mM", nullptr, 0.0, "", "", "skinning: linear / dual quaternions"},
                          {"--method", nullptr, "skin the tentacle this way"},
                          []() {
                              return std::vector<std::string>{"linear", "dual-quaternion"};
                          },
                          nullptr,
                          [](const kroDemoScene&) { return s_method; },
                          [](kroDemoScene&, double v) { s_method = v; }});
        d_compare = d_rows.size();
        d_rows.push_back({"compare",
                          "compare",
                          kroControlKind::Switch,
                          kroPanelSection::View,
                          0.0,
                          1.0,
                          false,
                          {0.0, 0.0, nullptr, false},
                          0.0,
                          {"kK", nullptr, 0.0, "", "", nullptr},
                          {"--compare", nullptr, "show both ways side by side"},
                          nullptr,
                          nullptr,
                          [](const kroDemoScene&) { return s_compare; },
                          [](kroDemoScene&, double v) { s_compare = v != 0.0 ? 1.0 : 0.0; }});
    }
    kroTableRows<kroControl> rows() const { return {d_rows.data(), d_rows.data() + d_rows.size()}; }
};

#endif
