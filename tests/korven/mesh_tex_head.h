// The head of Mesh.tex as KORVEN writes it, written out by hand once for the
// tests of both folders: the comment on the rates and the aspect declaration,
// which the POV-Ray 3.7 form ends with a semicolon.
#pragma once

#include <string>
#include <vector>

namespace korven_expected {

inline std::vector<std::string> mesh_tex_head(bool pov37 = false) {
    return {
        "/*",
        " -- Declared Rates that interpolate across the length of total frames --",
        "    Frame     = present frame number",
        "    OneSpin   = (360 / total frames) * present frame number",
        "    F_Rate    = 0 to 1 over total frames",
        "    B_Rate    = 1 to 0 over total frames",
        "    PulseRate = One SinWave (0-1-0) over total frames",
        "    DipRate   = One inverse SinWave (1-0-1) over total frames",
        "    DoubleDip = Two SinWaves (0-1-0-1-0) over total frames",
        "    QuadDip   = Four SinWaves (0-1-0-1-0-1-0-1-0) over total frames",
        "    Phase2    = Two F_Rates (resets to 0) 1/2 way through total frames",
        "    Phase3    = Three F_Rates (resets to 0) ever 1/3 of total frames",
        "    Phase4    = Four F_Rates (resets to 0) ever 1/4 of total frames",
        "    Phase5    = Five F_Rates (resets to 0) every 1/5 of total frames",
        "    Phase10   = Ten F_Rates (resets to 0) every 1/10 of total frames",
        "*/",
        "",
        pov37 ? "#declare Aspect = -1.3333;" : "#declare Aspect = -1.3333",
        "",
    };
}

} // namespace korven_expected
