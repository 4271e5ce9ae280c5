#version 3.7;
global_settings { assumed_gamma 1.0 }


/* Named textures, modify as needed */
#declare Wood = texture {
    pigment { color rgb <1.0, 1.0, 1.0> }
    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }
}

#declare Oak_Dark = texture {
    pigment { color rgb <1.0, 1.0, 1.0> }
    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }
}

union {  /* All Objects */
    #include "result.inc"

    /*
        Scene extents
        X - Min:   0.0000  Max:   1.0000
        Y - Min:   0.0000  Max:   1.0000
        Z - Min:   0.0000  Max:   1.0000
    */
}

