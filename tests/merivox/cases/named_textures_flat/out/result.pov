
/* Named textures, modify as needed */
declare Wood = texture {
    ambient 0.1
    diffuse 0.7
    phong 1.0
    phong_size 70.0
    color red 1.0 green 1.0 blue 1.0
}

declare Oak_Dark = texture {
    ambient 0.1
    diffuse 0.7
    phong 1.0
    phong_size 70.0
    color red 1.0 green 1.0 blue 1.0
}

composite {  /* All Objects */
    #include "result.inc"

    /*
        Scene extents
        X - Min:   0.0000  Max:   1.0000
        Y - Min:   0.0000  Max:   1.0000
        Z - Min:   0.0000  Max:   1.0000
    */
}

