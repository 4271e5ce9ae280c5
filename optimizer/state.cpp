// The module state of the optimizer and its reset.
#include "mesh.h"
#include "optimizer.h"

OptimizerState opt;

void opt_reset() {
    opt = OptimizerState{};
}
