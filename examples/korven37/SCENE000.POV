// Frame zero of the rolling cart in POV-Ray 3.7 syntax: every object declared under its name.
background { color rgb <0.55, 0.7, 0.95> }
plane { y, 0 pigment { checker color rgb <0.9, 0.9, 0.85> color rgb <0.35, 0.4, 0.35> } }
/* object Body */
#declare Body = union {
  box { <-2, 0.5, -1>, <2, 1.5, 1> }
  box { <-1.8, 1.5, -0.8>, <-0.4, 2.3, 0.8> }
  texture { Chrome_Metal }
}
/* object Wheel1 */
#declare Wheel1 = union {
  cylinder { <0, 0, -0.2>, <0, 0, 0.2>, 0.5 }
  box { <-0.08, -0.42, -0.25>, <0.08, 0.42, 0.25> pigment { color rgb <0.95, 0.75, 0.1> } }
  texture { Rubber }
}
