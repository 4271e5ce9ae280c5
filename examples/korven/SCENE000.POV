// Frame zero of the rolling cart: every object declared under its name.
/* object Body */
#declare Body = composite {
  box { <-2 0.5 -1> <2 1.5 1>
  texture { Chrome_Metal }
  }
}
/* object Wheel1 */
#declare Wheel1 = composite {
  cylinder { <0 0 -0.2> <0 0 0.2> 0.5
  texture { Rubber }
  }
}
