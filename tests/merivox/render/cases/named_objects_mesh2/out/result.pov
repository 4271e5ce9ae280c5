#version 3.7;
global_settings { assumed_gamma 1.0 }

#include "result.inc"

union {  /* All Objects */
    object { box_ }
    object { lid }

    /*
        Scene extents
        X - Min:   0.0000  Max:   1.0000
        Y - Min:   0.0000  Max:   1.0000
        Z - Min:   0.0000  Max:   1.0000
    */
}

camera {
    location <1.8000, 0.9000, 0.8000>
    look_at <0.5000, 0.5000, 0.5000>
}

object {
    light_source { <5.7000, 2.1000, 1.7000> color rgb <1, 1, 1> }
}

