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

