#version 3.7;
global_settings { assumed_gamma 1.0 }

/* Texture declarations for object 'roof' */
#declare roof_C1 = texture {
    pigment { color rgb <1.000, 1.000, 1.000> }
    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }
}

object {  /* All Objects */
    #include "roof.inc"

    /*
        Scene extents
        X - Min:   0.0000  Max:  30.0000
        Y - Min: -24.0000  Max:  24.0000
        Z - Min:   0.0000  Max:   7.0000
    */
}

